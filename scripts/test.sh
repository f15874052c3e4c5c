#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite: the plain
# build, then AddressSanitizer with UndefinedBehaviorSanitizer, then the
# threaded tests under ThreadSanitizer, then a short run of every fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh test
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

echo "== plain build"
# GCC's Release build with every warning an error, as a packager builds the
# program: the packager's check (release_builds) then needs only Clang's.
bash scripts/build.sh default -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DJOTNET_BENCH=ON
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== AddressSanitizer and UndefinedBehaviorSanitizer"
bash scripts/build.sh asan
ctest --test-dir build-asan --output-on-failure -j "$jobs"

echo "== ThreadSanitizer"
# Only the programs of the threaded tests (label tsan) are built.
bash scripts/build.sh tsan jotnet_tsan_tests
ctest --test-dir build-tsan --output-on-failure -j "$jobs" -L tsan

echo "== fuzz targets"
bash scripts/build.sh fuzz jotnet_fuzz_targets
for target in build-fuzz/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  echo "-- $target"
  "$target" -runs=20000 -max_len=4096 >/dev/null 2>"$target.log" || { cat "$target.log"; exit 1; }
done
echo "all test stages passed"
