// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/note_window_pace.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Under a flood, the window thread rests this many times as long as its
// last window took: at most a quarter of a processor goes to the windows
// while the listener answers.
constexpr int REST_PER_WORK = 3;
// The longest rest between two windows, whatever the last one took: well
// under the time a user notices when a click waits behind it.
constexpr auto LONGEST_REST = std::chrono::milliseconds(20);

// Window thread only.
Clock::time_point Begun;
Clock::time_point RestEnds;

}  // namespace

void RestBeforeNoteWindow() {
  const Clock::time_point now = Clock::now();
  if (now < RestEnds) {
    std::this_thread::sleep_for(RestEnds - now);
  }
}

void NoteWindowBegun() {
  Begun = Clock::now();
}

void NoteWindowMade() {
  const Clock::time_point end = Clock::now();
  RestEnds = end + std::min<Clock::duration>(LONGEST_REST, (end - Begun) * REST_PER_WORK);
}
