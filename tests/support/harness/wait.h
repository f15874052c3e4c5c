// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Waiting in tests and benchmarks: one poll loop for every wait on another
// thread or process, which ends early on a failure it can see.
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace test_harness {

using std::chrono::milliseconds;

// The outcome of a wait: whether the condition came to hold, and otherwise
// what ended the wait (the failure seen, or the deadline).
struct WaitResult {
  bool held = false;
  std::string seen{};
  explicit operator bool() const { return held; }
};

// Polls condition until it holds or the deadline passes.
bool WaitUntil(const std::function<bool()>& condition,
               milliseconds deadline = std::chrono::seconds(30));

// Polls condition until it holds, the deadline passes, or failure (asked
// after each unmet condition) names what went wrong; an empty text from
// failure means nothing has gone wrong yet. A condition that costs a
// program run a look is asked less often, every poll.
WaitResult WaitUntil(const std::function<bool()>& condition,
                     const std::function<std::string()>& failure,
                     milliseconds deadline = std::chrono::seconds(30),
                     milliseconds poll = milliseconds(10));

}  // namespace test_harness
