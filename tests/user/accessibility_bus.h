// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What a screen reader sees of the program: a session bus of the test's own
// with the AT-SPI bus launcher on it, as a desktop session that runs a
// screen reader has, and the program's windows read and worked through
// AT-SPI (accessible_tree.py beside this file, on Debian's python3 with its
// AT-SPI bindings).
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace user_test {

class AccessibilityBus {
 public:
  AccessibilityBus() = default;
  ~AccessibilityBus();
  AccessibilityBus(const AccessibilityBus&) = delete;
  AccessibilityBus& operator=(const AccessibilityBus&) = delete;

  // Starts the bus and the launcher, waits until the AT-SPI registry
  // answers, and points the programs the test starts from now on at the bus
  // with Qt's accessibility bridge switched on. False, with the reason in
  // Problem(), when the tools are missing or the bus does not come up.
  bool Start();
  const std::string& Problem() const { return problem_; }

 private:
  void Stop();

  std::string folder_;
  std::string problem_;
  pid_t bus_ = 0;
  pid_t launcher_ = 0;
};

// A node as a screen reader meets it: depth 1 for a window's own children.
struct AccessibleNode {
  int depth = 0;
  std::string role;
  std::string name;
};

struct AccessibleWindow {
  std::string role;
  std::string name;
  std::vector<AccessibleNode> nodes;
};

// The showing windows of process pid (none when it is not on the bus).
std::vector<AccessibleWindow> AccessibleWindows(pid_t pid);
// Performs the first action (a button's press) of the control named name in
// the window whose name begins with window, once it is there and enabled;
// false when it is not within the wait.
bool PressAccessible(pid_t pid, const std::string& window, const std::string& name);

// The AT-SPI events on the test's bus, as "type<TAB>source role<TAB>source
// name<TAB>data role<TAB>data name<TAB>window name" lines. Started before
// the program, so that the program knows from its start that someone
// listens.
class AccessibleEvents {
 public:
  AccessibleEvents() = default;
  ~AccessibleEvents();
  AccessibleEvents(const AccessibleEvents&) = delete;
  AccessibleEvents& operator=(const AccessibleEvents&) = delete;

  // Records from the moment it returns true.
  bool Start();
  std::vector<std::string> Lines() const;

 private:
  std::string file_;
  pid_t listener_ = 0;
};

}  // namespace user_test
