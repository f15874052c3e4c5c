#!/usr/bin/env bash
# Builds the program as a packager would, in every build type (Debug,
# Release, RelWithDebInfo, MinSizeRel) with GCC and with Clang: each from a
# clean folder, warnings not errors, tests and benchmarks off, and only the
# program's targets (the program, its launcher, its help library and
# jotnet2-send). The builds run side by side. Fails when any build fails or
# any compiler warns about anything.
#
#   bash scripts/check-release-builds.sh SOURCE_FOLDER WORK_FOLDER [BUILD...]
#
# A BUILD is a compiler (every build type with it) or COMPILER/TYPE (that
# one); the default is g++ and clang++. A plain build that is itself one of
# them with every warning an error names the others only. Exit status 0 when
# each built without a warning, 1 otherwise, 77 (skipped) when a compiler is
# missing. JOTNET_BUILD_JOBS sets the compilers run at once over all builds
# (default: the processors this script may run on).
set -uo pipefail
usage="usage: check-release-builds.sh SOURCE_FOLDER WORK_FOLDER [BUILD...]"
source=${1:?$usage}
work=${2:?$usage}
shift 2
requested=("$@")
[ ${#requested[@]} -eq 0 ] && requested=(g++ clang++)
jobs=${JOTNET_BUILD_JOBS:-$(nproc)}
types=(Debug Release RelWithDebInfo MinSizeRel)
skip=77

builds=()
for build in "${requested[@]}"; do
  compiler=${build%%/*}
  if ! command -v "$compiler" >/dev/null 2>&1; then
    echo "release builds skipped: $compiler is not installed (scripts/install-deps.sh test installs it)"
    exit $skip
  fi
  if [ "$build" = "$compiler" ]; then
    for type in "${types[@]}"; do builds+=("$compiler/$type"); done
  else
    builds+=("$build")
  fi
done
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)

# As many builds at once as there are jobs, each given its share of them.
at_once=$((jobs < ${#builds[@]} ? jobs : ${#builds[@]}))
[ "$at_once" -lt 1 ] && at_once=1
share=$((jobs / at_once))
[ "$share" -lt 1 ] && share=1

# One build into WORK_FOLDER/COMPILER-TYPE, its output in the .log beside it.
build_one() {
  local compiler=${1%%/*} type=${1#*/}
  local folder="$work/$compiler-$type"
  rm -rf "$folder"
  mkdir -p "$folder"
  { cmake -S "$source" -B "$folder" "${generator[@]}" -DCMAKE_BUILD_TYPE="$type" \
      -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_COMPILE_WARNING_AS_ERROR=OFF \
      -DBUILD_TESTING=OFF -DJOTNET_BENCH=OFF &&
    cmake --build "$folder" -j "$share" \
      --target jotnet2 jotnet2-main jotnet2-send jotnet_help_library; } >"$folder.log" 2>&1
  echo $? >"$folder.status"
}

mkdir -p "$work"
for build in "${builds[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$at_once" ]; do
    wait -n
  done
  build_one "$build" &
done
wait

failed=0
for build in "${builds[@]}"; do
  folder="$work/${build%%/*}-${build#*/}"
  log="$folder.log"
  if [ "$(cat "$folder.status" 2>/dev/null)" != 0 ]; then
    tail -n 40 "$log"
    echo "the $build build failed; its output is in $log"
    failed=1
  elif grep -q 'warning:' "$log"; then
    grep -A4 'warning:' "$log" | head -n 60
    echo "the $build build warned; its output is in $log"
    failed=1
  else
    echo "$build built without a warning"
  fi
done
exit $failed
