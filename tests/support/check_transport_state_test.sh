#!/usr/bin/env bash
# Runs the transport-state check on a small tree holding each kind of
# process-wide mutable state once beside declarations that are allowed, and
# expects exactly the former to be reported; then on the allowed part
# alone, which must pass.
# Usage: check_transport_state_test.sh path/to/check-transport-state.sh
set -uo pipefail

check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/transport"
failures=0

cat >"$tree/transport/clean.cpp" <<'CLEAN'
#include "transport/clean.h"
namespace {
constexpr int LIMIT = 4;
const char* const NAMES[] = {"a", "b"};
using Clock = int;
struct Slot {
  int port = 0;
  static constexpr int WIDTH = 2;
};
int Twice(int value) {
  static constexpr int FACTOR = 2;
  int local = value * FACTOR;
  return local;
}
}  // namespace
std::string Name(int value) {
  return std::to_string(value);
}
CLEAN
cat >"$tree/transport/clean.h" <<'CLEAN'
#pragma once
extern const int SHARED_LIMIT;
class Table {
 public:
  static void Fill(int slot);
 private:
  int count_ = 0;
};
void Use(int value);
CLEAN

if ! output=$(bash "$check" "$tree" 2>&1); then
  echo "the allowed declarations were reported:"
  echo "$output"
  failures=$((failures + 1))
fi

cat >"$tree/transport/state.cpp" <<'STATE'
namespace {
std::atomic<bool> Stopping{false};
int Count = 0;
Slot Table[11];
std::mutex& Lock() {
  static std::mutex* lock = new std::mutex;
  return *lock;
}
}  // namespace
STATE
cat >"$tree/transport/state.h" <<'STATE'
#pragma once
extern int SlotCount;
STATE
mkdir -p "$tree/windows"
# The accessor's name in two pieces, so that this test is no hit of a
# search for it.
printf '#include "transport/transport_object.h"\nvoid Send() { %sTransport().Stop(); }\n' \
  Program >"$tree/windows/lookup.cpp"

output=$(bash "$check" "$tree" 2>&1)
status=$?
if ((status == 0)); then
  echo "the check passed a tree with process-wide state"
  failures=$((failures + 1))
fi
for expected in transport/state.cpp:2: transport/state.cpp:3: transport/state.cpp:4: \
  transport/state.cpp:6: transport/state.h:2: windows/lookup.cpp:2:; do
  if ! grep -q "^$expected" <<<"$output"; then
    echo "not reported: $expected"
    failures=$((failures + 1))
  fi
done
if (($(grep -c 'process-wide mutable state:\|looked up instead of handed down:' <<<"$output") != 6)); then
  echo "reported other than the six lines:"
  echo "$output"
  failures=$((failures + 1))
fi
exit $((failures > 0))
