// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Parts of a desktop that a user test starts beside the copies: any program
// run in the background (dunst, trayer, weston), a session bus of the
// test's own, and the tray's window once trayer has docked.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/user/tool_run.h"
#include "tests/user/user_program.h"
#include "tests/user/x_desktop.h"

namespace user_test {

// A program the test runs beside the copies for as long as it lives, in a
// process group of its own, its output in a file.
class BackgroundTool {
 public:
  BackgroundTool(const std::vector<std::string>& arguments, const std::string& log,
                 const std::vector<std::string>& environment = {}) {
    BackgroundStart start;
    start.environment = environment;
    start.ownGroup = true;
    pid_ = StartInBackground(arguments, log, start);
  }
  ~BackgroundTool() {
    if (pid_ > 0) {
      kill(-pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  BackgroundTool(const BackgroundTool&) = delete;
  BackgroundTool& operator=(const BackgroundTool&) = delete;

  bool Running() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }

 private:
  pid_t pid_ = -1;
};

inline std::string MakeFolder(const char* pattern) {
  std::string folder = pattern;
  if (mkdtemp(folder.data()) == nullptr) {
    return {};
  }
  chmod(folder.c_str(), 0700);
  return folder;
}

// A session bus (dbus-daemon) of the test's own on a socket in a folder of
// its own; only the copies given its address reach it.
class PrivateSessionBus {
 public:
  PrivateSessionBus() : folder_(MakeFolder("/tmp/jotnet2-bus-XXXXXX")) {
    if (folder_.empty() || !ToolInstalled("dbus-daemon")) {
      return;
    }
    address_ = "unix:path=" + folder_ + "/bus";
    daemon_ = std::make_unique<BackgroundTool>(
        std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--address=" + address_},
        folder_ + "/daemon.log");
    if (!WaitUntil([&] { return std::filesystem::exists(folder_ + "/bus"); },
                   std::chrono::seconds(10))) {
      address_.clear();
    }
  }
  ~PrivateSessionBus() {
    daemon_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  // Empty when no bus could be started.
  const std::string& Address() const { return address_; }

 private:
  std::string folder_;
  std::string address_;
  std::unique_ptr<BackgroundTool> daemon_;
};

// The tray's window, once trayer has docked at the top right of the screen
// and is at least minWidth wide; 0 when it did not within a few seconds.
inline unsigned long TrayWindow(int minWidth) {
  unsigned long tray = 0;
  WaitUntil(
      [&] {
        const ToolResult found = RunTool({"xdotool", "search", "--class", "trayer"});
        std::size_t at = 0;
        while (found.status == 0 && at < found.output.size()) {
          const std::size_t end = found.output.find('\n', at);
          const unsigned long id = std::stoul(found.output.substr(at, end - at));
          at = end == std::string::npos ? found.output.size() : end + 1;
          const std::optional<Rect> rect = ClientRect(id);
          if (rect && rect->width >= minWidth && rect->height >= 16) {
            tray = id;
            return true;
          }
        }
        return false;
      },
      std::chrono::seconds(10));
  return tray;
}

}  // namespace user_test
