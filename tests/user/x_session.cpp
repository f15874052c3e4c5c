// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The test's own X server and window manager.
#include "tests/user/x_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "tests/user/tool_run.h"

namespace user_test {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Runs a private X desktop as two child processes, Xvfb and openbox, with their logs and the
// window manager's configuration in a temporary folder. The order is fixed: the server picks a
// free display number and reports it through a pipe, DISPLAY is set from it, and only then can
// openbox and the X tools find the server. A step that fails leaves its reason in problem_ and
// keeps the later steps from running. Stop undoes the steps in reverse, and the destructor calls
// it, so a start that failed halfway is cleaned up too.
constexpr const char* SCREEN = "1280x800x24";
constexpr const char* SYSTEM_OPENBOX_CONFIG = "/etc/xdg/openbox/rc.xml";

void Pause(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The window manager's configuration: the system's, with the theme and
// title-bar layout that the frame button positions are worked out for, and
// without the animation of minimising (a minimised window is then at once
// what it will stay).
std::string OpenboxConfig() {
  std::ifstream in(SYSTEM_OPENBOX_CONFIG);
  std::ostringstream text;
  text << in.rdbuf();
  std::string config = text.str();
  config = std::regex_replace(config, std::regex("<titleLayout>[^<]*</titleLayout>"),
                              "<titleLayout>NLIMC</titleLayout>");
  // Only the name directly after <theme> is replaced; other <name> elements, such as those of
  // fonts, do not match.
  config =
      std::regex_replace(config, std::regex("(<theme>\\s*<name>)[^<]*(</name>)"), "$1Clearlooks$2");
  config = std::regex_replace(config, std::regex("<animateIconify>[^<]*</animateIconify>"),
                              "<animateIconify>no</animateIconify>");
  return config;
}

void End(pid_t* process) {
  if (*process > 0) {
    kill(*process, SIGTERM);
    int status = 0;
    // Gives the process about 5 seconds (50 times 100 ms) to end by itself, and reaps it as soon
    // as it has.
    for (int attempt = 0; attempt < 50 && waitpid(*process, &status, WNOHANG) == 0; ++attempt) {
      Pause(100);
    }
    // A process already reaped above makes waitpid return -1, not 0, so no SIGKILL goes to a pid
    // that may by now belong to another process.
    if (waitpid(*process, &status, WNOHANG) == 0) {
      kill(*process, SIGKILL);
      waitpid(*process, &status, 0);
    }
  }
  *process = 0;
}

// The line the server writes to its display descriptor once it takes
// clients, or empty when none came.
std::string ReadDisplayNumber(int readEnd, pid_t server) {
  std::string number;
  const auto end = Clock::now() + std::chrono::seconds(15);
  while (Clock::now() < end && number.find('\n') == std::string::npos) {
    pollfd wait{readEnd, POLLIN, 0};
    // The wait is cut into slices of 100 ms so that the overall time limit and the server's end
    // are noticed in between.
    if (poll(&wait, 1, 100) > 0) {
      char buffer[32];
      const ssize_t got = read(readEnd, buffer, sizeof buffer);
      if (got <= 0) {
        break;
      }
      number.append(buffer, static_cast<std::size_t>(got));
    } else if (waitpid(server, nullptr, WNOHANG) != 0) {
      break;
    }
  }
  const std::size_t lineEnd = number.find('\n');
  // Digits without the line break may be only part of the number, so they count as none. "99\n"
  // gives "99", which becomes display ":99".
  return lineEnd == std::string::npos ? std::string() : number.substr(0, lineEnd);
}

}  // namespace

XSession::~XSession() {
  Stop();
}

bool XSession::Start() {
  if (const auto missing = MissingDesktopTool()) {
    problem_ = *missing + " is not installed (scripts/install-deps.sh installs it)";
    return false;
  }
  char pattern[] = "/tmp/jotnet2-desktop-XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    problem_ = "no temporary folder for the desktop";
    return false;
  }
  folder_ = pattern;
  // Xvfb picks its display among those whose sockets are free, and two
  // servers started on the machine at the same moment can both take one:
  // the one left without its sockets reports its number, and no client
  // reaches it. A start that no window manager reaches is made once more,
  // twice at most, as scripts/xvfb-session.sh does.
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (StartServer() && StartWindowManager()) {
      return true;
    }
    End(&manager_);
    End(&server_);
  }
  return false;
}

bool XSession::StartServer() {
  int displayPipe[2];
  if (pipe2(displayPipe, O_CLOEXEC) != 0) {
    problem_ = "no pipe for the display number";
    return false;
  }
  BackgroundStart start;
  start.descriptor3 = displayPipe[1];
  server_ =
      StartInBackground({"Xvfb", "-displayfd", "3", "-screen", "0", SCREEN, "-nolisten", "tcp"},
                        folder_ + "/xvfb.log", start);
  close(displayPipe[1]);
  const std::string number = ReadDisplayNumber(displayPipe[0], server_);
  close(displayPipe[0]);
  if (number.empty()) {
    // A server that has ended is reaped already: it is not to be ended again.
    if (waitpid(server_, nullptr, WNOHANG) != 0) {
      server_ = 0;
    }
    problem_ = "no X server could be started (Xvfb)";
    return false;
  }
  display_ = ":" + number;
  setenv("DISPLAY", display_.c_str(), 1);
  return true;
}

bool XSession::StartWindowManager() {
  const std::string config = folder_ + "/openbox-rc.xml";
  std::ofstream(config) << OpenboxConfig();
  manager_ = StartInBackground({"openbox", "--sm-disable", "--config-file", config},
                               folder_ + "/openbox.log");
  const auto end = Clock::now() + std::chrono::seconds(15);
  while (Clock::now() < end) {
    if (RunTool({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).output.find("window id") !=
        std::string::npos) {
      return true;
    }
    // A window manager that could not open the display has ended.
    if (waitpid(manager_, nullptr, WNOHANG) != 0) {
      manager_ = 0;
      break;
    }
    Pause(100);
  }
  std::ifstream log(folder_ + "/openbox.log");
  std::ostringstream said;
  said << log.rdbuf();
  problem_ = "the window manager (openbox) did not start" +
             (said.str().empty() ? std::string() : ": " + said.str());
  return false;
}

void XSession::Stop() {
  // The manager goes first, while its server still runs, and the folder last, since both write
  // their logs there. The pids and the folder name are cleared, so a second Stop does nothing.
  End(&manager_);
  End(&server_);
  if (!folder_.empty()) {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
    folder_.clear();
  }
}

std::optional<std::string> MissingDesktopTool() {
  for (const char* tool : {"Xvfb", "openbox", "xdotool", "xwininfo", "xprop", "import"}) {
    if (!ToolInstalled(tool)) {
      return std::string(tool);
    }
  }
  return std::nullopt;
}

}  // namespace user_test
