// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The session bus, the AT-SPI bus launcher and the reader script, as child
// processes of the test.
#include "tests/user/accessibility_bus.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "tests/user/tool_run.h"
#include "tests/user/user_program.h"

namespace user_test {

namespace {

namespace fs = std::filesystem;

// Gives a test a D-Bus session bus of its own with the AT-SPI launcher on it, and works the
// program's windows through a Python script. AccessibilityBus::Start starts the bus, then the
// launcher, and sets the environment of the test process, so it has to come before the program and
// before the other calls here. AccessibleWindows and PressAccessible run the script once per
// request, while AccessibleEvents leaves it running and reads the file it writes. Windows and
// events arrive as lines of tab-separated fields. Stop undoes a complete or a half-finished start.
constexpr const char* PYTHON = "/usr/bin/python3";
constexpr const char* LAUNCHER = "/usr/libexec/at-spi-bus-launcher";

std::string ReaderScript() {
  return std::string(JOTNET_TEST_SOURCE_DIR) + "/tests/user/accessible_tree.py";
}

// A bus for the test alone: no services are started on demand, so nothing
// but what the test starts answers on it.
std::string BusConfiguration(const std::string& socket) {
  return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
         " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
         "<busconfig>\n"
         "  <type>session</type>\n"
         "  <listen>unix:path=" +
         socket +
         "</listen>\n"
         "  <auth>EXTERNAL</auth>\n"
         "  <policy context=\"default\">\n"
         "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
         "    <allow eavesdrop=\"true\"/>\n"
         "    <allow own=\"*\"/>\n"
         "  </policy>\n"
         "</busconfig>\n";
}

void End(pid_t* child) {
  // Neither 0 (not started) nor -1 (fork failed) may reach kill, which would take them as the
  // test's own process group and as every process it may signal.
  if (*child > 0) {
    kill(*child, SIGTERM);
    waitpid(*child, nullptr, 0);
  }
  *child = 0;
}

// A file that cannot be opened gives an empty string, so callers can poll one that is not written
// yet.
std::string ReadWhole(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string Unescaped(const std::string& text) {
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept as it is.
    if (text[i] != '\\' || i + 1 == text.size()) {
      plain += text[i];
      continue;
    }
    const char next = text[++i];
    // Any other escaped character stands for itself, so two backslashes become one.
    plain += next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next;
  }
  return plain;
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    // Splitting comes before unescaping, so an escaped tab inside a name does not divide it. On
    // the last field tab is npos, and substr stops at the end of the line. Even an empty line
    // gives one field, which is why AccessibleWindows may look at fields[0] unasked.
    fields.push_back(Unescaped(line.substr(start, tab - start)));
    if (tab == std::string::npos) {
      return fields;
    }
    start = tab + 1;
  }
}

std::optional<std::string> MissingTool() {
  if (!ToolInstalled("dbus-daemon")) {
    return "dbus-daemon is not installed (Debian package dbus-daemon)";
  }
  if (access(LAUNCHER, X_OK) != 0) {
    return std::string(LAUNCHER) + " is not installed (Debian package at-spi2-core)";
  }
  const ToolResult bindings =
      RunTool({PYTHON, "-c",
               "import gi; gi.require_version('Atspi', '2.0'); from gi.repository import Atspi"});
  if (bindings.status != 0) {
    return "Python's AT-SPI bindings are not installed (Debian packages python3-gi and "
           "gir1.2-atspi-2.0)";
  }
  return std::nullopt;
}

}  // namespace

AccessibilityBus::~AccessibilityBus() {
  Stop();
}

bool AccessibilityBus::Start() {
  if (const auto missing = MissingTool()) {
    problem_ = *missing;
    return false;
  }
  char pattern[] = "/tmp/jotnet2-a11y-XXXXXX";
  folder_ = mkdtemp(pattern);
  fs::create_directory(folder_ + "/runtime");
  fs::permissions(folder_ + "/runtime", fs::perms::owner_all);
  const std::string socket = folder_ + "/bus";
  std::ofstream(folder_ + "/bus.conf") << BusConfiguration(socket);
  bus_ = StartInBackground(
      {"/usr/bin/env", "dbus-daemon", "--nofork", "--config-file=" + folder_ + "/bus.conf"},
      folder_ + "/bus.out");
  if (bus_ < 0 || !WaitUntil([&socket] { return fs::exists(socket); }, std::chrono::seconds(10))) {
    problem_ = "the session bus did not start: " + ReadWhole(folder_ + "/bus.out");
    Stop();
    return false;
  }
  const std::string address = "DBUS_SESSION_BUS_ADDRESS=unix:path=" + socket;
  BackgroundStart launch;
  launch.environment = {address, "XDG_RUNTIME_DIR=" + folder_ + "/runtime", "HOME=" + folder_};
  launcher_ =
      StartInBackground({LAUNCHER, "--launch-immediately"}, folder_ + "/launcher.out", launch);
  setenv("DBUS_SESSION_BUS_ADDRESS", address.substr(address.find('=') + 1).c_str(), 1);
  unsetenv("AT_SPI_BUS_ADDRESS");
  const bool answers = WaitUntil(
      [] {
        return RunTool({PYTHON, ReaderScript(), "ready"}, std::chrono::seconds(10)).status == 0;
      },
      std::chrono::seconds(30));
  if (launcher_ < 0 || !answers) {
    problem_ = "the AT-SPI bus did not come up: " + ReadWhole(folder_ + "/launcher.out");
    Stop();
    return false;
  }
  setenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1", 1);
  return true;
}

void AccessibilityBus::Stop() {
  // The launcher is a client of the bus, so it goes first. Children that never started are passed
  // over, which lets Start call this from its failure paths and the destructor call it again.
  End(&launcher_);
  End(&bus_);
  unsetenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  if (!folder_.empty()) {
    // With an error code remove_all reports failure without throwing, as the destructor comes
    // through here.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
    folder_.clear();
  }
}

std::vector<AccessibleWindow> AccessibleWindows(pid_t pid) {
  const ToolResult tree = RunTool({PYTHON, ReaderScript(), "tree", std::to_string(pid)});
  std::vector<AccessibleWindow> windows;
  std::istringstream lines(tree.output);
  for (std::string line; std::getline(lines, line);) {
    const std::vector<std::string> fields = Fields(line);
    // A node belongs to the last window line before it, so the order of the output matters. Lines
    // of any other shape, and nodes before the first window, are dropped.
    if (fields[0] == "window" && fields.size() == 3) {
      windows.push_back({fields[1], fields[2], {}});
    } else if (fields[0] == "node" && fields.size() == 4 && !windows.empty()) {
      windows.back().nodes.push_back({std::atoi(fields[1].c_str()), fields[2], fields[3]});
    }
  }
  return windows;
}

// A control may be there a moment before it can be pressed (its window
// just shown, or enabled again once a modal window has closed).
bool PressAccessible(pid_t pid, const std::string& window, const std::string& name) {
  // Each attempt runs the script anew; the first status of 0 ends the repeats, so a press that
  // succeeded is not done twice.
  return WaitUntil(
      [&] {
        return RunTool({PYTHON, ReaderScript(), "press", std::to_string(pid), window, name})
                   .status == 0;
      },
      std::chrono::seconds(20));
}

AccessibleEvents::~AccessibleEvents() {
  End(&listener_);
  if (!file_.empty()) {
    std::remove(file_.c_str());
  }
}

bool AccessibleEvents::Start() {
  char pattern[] = "/tmp/jotnet2-a11y-events-XXXXXX";
  const int file = mkstemp(pattern);
  if (file < 0) {
    return false;
  }
  close(file);
  file_ = pattern;
  listener_ = StartInBackground({PYTHON, ReaderScript(), "listen"}, file_);
  return listener_ > 0 && WaitUntil([this] { return ReadWhole(file_).find("ready\n") == 0; },
                                    std::chrono::seconds(20));
}

std::vector<std::string> AccessibleEvents::Lines() const {
  std::vector<std::string> events;
  std::istringstream lines(ReadWhole(file_));
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("event\t", 0) == 0) {
      // Drops the six bytes of "event" and its tab. The fields after it stay escaped, unlike those
      // of AccessibleWindows.
      events.push_back(line.substr(6));
    }
  }
  return events;
}

}  // namespace user_test
