// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The poll loop of every wait.
#include "tests/support/harness/wait.h"

#include <thread>

namespace test_harness {

bool WaitUntil(const std::function<bool()>& condition, milliseconds deadline) {
  return WaitUntil(
             condition, [] { return std::string(); }, deadline)
      .held;
}

WaitResult WaitUntil(const std::function<bool()>& condition,
                     const std::function<std::string()>& failure, milliseconds deadline,
                     milliseconds poll) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  for (;;) {
    if (condition()) {
      return {true, {}};
    }
    if (std::string seen = failure(); !seen.empty()) {
      return {false, std::move(seen)};
    }
    if (std::chrono::steady_clock::now() > end) {
      // One last look, so that a condition met while the loop slept past the
      // deadline on a busy machine still counts.
      if (condition()) {
        return {true, {}};
      }
      return {false, "nothing after " + std::to_string(deadline.count()) + " ms"};
    }
    std::this_thread::sleep_for(poll);
  }
}

}  // namespace test_harness
