#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite: the plain
# build, then AddressSanitizer with UndefinedBehaviorSanitizer, then the
# threaded tests under ThreadSanitizer, then a short run of every fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh test
# The suite's name lookups stay on this machine: the rest of this script
# runs again through scripts/loopback-resolver.sh, once.
if [ "${JOTNET_LOOPBACK_RESOLVER:-}" != 1 ]; then
  exec bash scripts/loopback-resolver.sh bash "$0" "$@"
fi
jobs=$(nproc)
# Most tests spend their time waiting on a program, a peer or an X server,
# not on a processor: twice as many at a time as there are processors (at
# most 16, so that a large machine does not start dozens of X servers).
test_jobs=$((jobs * 2 > 16 ? 16 : jobs * 2))
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

echo "== plain build"
# GCC's Release build with every warning an error, as a packager builds the
# program: the packager's check (release_builds) then needs only Clang's.
bash scripts/build.sh default -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DJOTNET_BENCH=ON
ctest --test-dir build --output-on-failure -j "$test_jobs"

echo "== AddressSanitizer and UndefinedBehaviorSanitizer"
bash scripts/build.sh asan
ctest --test-dir build-asan --output-on-failure -j "$test_jobs"

echo "== ThreadSanitizer"
# Only the programs of the threaded tests (label tsan) are built.
bash scripts/build.sh tsan jotnet_tsan_tests
ctest --test-dir build-tsan --output-on-failure -j "$test_jobs" -L tsan

echo "== fuzz targets"
bash scripts/build.sh fuzz jotnet_fuzz_targets
# The targets run side by side, one a processor; a failure prints its log.
run_fuzz_target() {
  local target=$1
  if "$target" -runs=20000 -max_len=4096 >/dev/null 2>"$target.log"; then
    echo "-- $target"
  else
    echo "-- $target failed:"
    cat "$target.log"
    return 1
  fi
}
fuzz_failed=0
running=0
for target in build-fuzz/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  if [ "$running" -ge "$jobs" ]; then
    wait -n || fuzz_failed=1
    running=$((running - 1))
  fi
  run_fuzz_target "$target" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || fuzz_failed=1
  running=$((running - 1))
done
[ "$fuzz_failed" -eq 0 ] || exit 1
echo "all test stages passed"
