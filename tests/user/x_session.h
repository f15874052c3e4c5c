// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A desktop of the test's own: an X server (Xvfb) with the openbox window
// manager, started for the test program and ended with it (x_desktop.h
// has what a user does and sees on it).
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace user_test {

class XSession {
 public:
  XSession() = default;
  ~XSession();
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  // Starts the server and the window manager and points DISPLAY at them.
  // False, with the reason in Problem(), when the tools are missing or the
  // server cannot start.
  bool Start();
  void Stop();
  const std::string& Problem() const { return problem_; }
  const std::string& Display() const { return display_; }

 private:
  bool StartServer();
  bool StartWindowManager();

  std::string folder_;
  std::string display_;
  std::string problem_;
  pid_t server_ = 0;
  pid_t manager_ = 0;
};

// The tools the desktop needs, and the first of them that is missing.
std::optional<std::string> MissingDesktopTool();

}  // namespace user_test
