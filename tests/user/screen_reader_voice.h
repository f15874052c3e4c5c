// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What a screen reader says: Orca, started on the test's desktop and the
// test's AT-SPI bus (accessibility_bus.h), writing everything it would speak
// into its debug file, which is read back one spoken string at a time.
// Orca speaks through a speech-dispatcher of the test's own, whose dummy
// module makes no sound; the debug file holds every string Orca hands it.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/harness/child_process.h"

namespace user_test {

class ScreenReaderVoice {
 public:
  ScreenReaderVoice();
  ~ScreenReaderVoice();
  ScreenReaderVoice(const ScreenReaderVoice&) = delete;
  ScreenReaderVoice& operator=(const ScreenReaderVoice&) = delete;

  // Why Orca cannot be had here, or nothing when it can.
  static std::optional<std::string> Unavailable();

  // Starts the speech server, then Orca with preferences of its own and waits until it says that it
  // is on. DISPLAY and DBUS_SESSION_BUS_ADDRESS name the desktop and the
  // bus. False, with the reason in Problem(), when it does not come up.
  bool Start();
  const std::string& Problem() const { return problem_; }

  // Every string spoken so far, in order.
  std::vector<std::string> Spoken() const;

 private:
  bool StartSpeechServer(const std::vector<std::string>& environment);

  std::string folder_;
  std::string problem_;
  std::unique_ptr<test_harness::ChildProcess> speech_;
  std::unique_ptr<test_harness::ChildProcess> orca_;
};

}  // namespace user_test
