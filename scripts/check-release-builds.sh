#!/usr/bin/env bash
# Builds the program as a packager would: Release, with GCC and with Clang,
# each from a clean folder, warnings not errors, tests and benchmarks off,
# and only the program's targets (the program, its launcher, its help
# library and jotnet2-send). Fails when either build fails or the compiler
# warns about anything.
#
#   bash scripts/check-release-builds.sh SOURCE_FOLDER WORK_FOLDER [COMPILER...]
#
# The compilers default to g++ and clang++; a build that is itself GCC's
# Release build with every warning an error names only clang++. Exit status
# 0 when each built without a warning, 1 otherwise, 77 (skipped) when a
# compiler is missing. JOTNET_BUILD_JOBS sets the jobs of each build
# (default: the processors this script may run on).
set -uo pipefail
usage="usage: check-release-builds.sh SOURCE_FOLDER WORK_FOLDER [COMPILER...]"
source=${1:?$usage}
work=${2:?$usage}
shift 2
compilers=("$@")
[ ${#compilers[@]} -eq 0 ] && compilers=(g++ clang++)
jobs=${JOTNET_BUILD_JOBS:-$(nproc)}
skip=77

for compiler in "${compilers[@]}"; do
  if ! command -v "$compiler" >/dev/null 2>&1; then
    echo "release builds skipped: $compiler is not installed (scripts/install-deps.sh test installs it)"
    exit $skip
  fi
done
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)

failed=0
for compiler in "${compilers[@]}"; do
  folder="$work/$compiler"
  rm -rf "$folder"
  mkdir -p "$folder"
  log="$folder.log"
  echo "== Release with $compiler in $folder"
  if ! { cmake -S "$source" -B "$folder" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
           -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_COMPILE_WARNING_AS_ERROR=OFF \
           -DBUILD_TESTING=OFF -DJOTNET_BENCH=OFF &&
         cmake --build "$folder" -j "$jobs" \
           --target jotnet2 jotnet2-main jotnet2-send jotnet_help_library; } >"$log" 2>&1; then
    tail -n 40 "$log"
    echo "the Release build with $compiler failed; its output is in $log"
    failed=1
  elif grep -q 'warning:' "$log"; then
    grep -A4 'warning:' "$log" | head -n 60
    echo "the Release build with $compiler warned; its output is in $log"
    failed=1
  else
    echo "built without a warning"
  fi
done
exit $failed
