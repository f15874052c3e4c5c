// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The real jotnet2 program as a user runs it: the built binary placed in a
// program folder of its own (with the help library beside it), started on
// the test's desktop, and its files read back as the user would find them.
//
// A copy may be started inside a network namespace of the test's, with a
// hosts file of its own (bound over /etc/hosts in a mount namespace of its
// own), and with files of its folder made read-only: their write permission
// taken away, and when the test runs as root, the copy run as an
// unprivileged user, for whom that counts.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/harness/program_run.h"
#include "tests/support/harness/wait.h"

namespace user_test {

using std::chrono::milliseconds;

using test_harness::WaitUntil;

struct ProgramStart {
  std::string portArgument{};              // Empty: none (the copy serves 6711).
  std::string networkNamespace{};          // A path such as /run/netns/NAME, or empty.
  std::string hostsFile{};                 // Bound over /etc/hosts when not empty.
  std::vector<std::string> readOnly{};     // Names of files in the program folder.
  std::string platform = "xcb";            // QT_QPA_PLATFORM.
  std::string sessionBus{};                // DBUS_SESSION_BUS_ADDRESS; empty: no bus.
  std::string systemBus{};                 // DBUS_SYSTEM_BUS_ADDRESS, or empty: the test's own.
  std::vector<std::string> environment{};  // More variables, such as "QT_FONT_DPI=144".
};

class UserProgram {
 public:
  UserProgram();
  ~UserProgram();
  UserProgram(const UserProgram&) = delete;
  UserProgram& operator=(const UserProgram&) = delete;

  // Sets a key of the profile as the program would have written it; an
  // empty section means this copy's own (from the port it will be given).
  void WriteSetting(const std::string& key, const std::string& value,
                    const std::string& portArgument = "");
  void WriteNames(const std::vector<std::pair<std::string, std::string>>& nameAndHost);
  // The port of entry number (from 1) of the address book, which the copy
  // reads while "Default6711" is "No".
  void WriteNamePort(int number, int port);
  void WriteFile(const std::string& name, const std::string& content) const;

  // Starts the program; false when it could not be started or ended at once.
  bool Start(const ProgramStart& start = {});
  // Whether the program listens on port, as its own network sees it (a
  // listener of another program on the port does not count).
  bool Listening(int port) const;
  // Until the program listens on port; fails at once, saying what it saw,
  // when it ended or could not bind the port.
  test_harness::WaitResult WaitUntilListening(int port);
  bool Running() { return run_.Running(); }
  // The exit status once it ended within the deadline, else -1.
  int WaitForExit(milliseconds deadline = std::chrono::seconds(30));
  pid_t Pid() const { return run_.Pid(); }

  const std::string& Folder() const { return folder_; }
  std::string ReadFile(const std::string& name) const { return run_.ReadFile(name); }
  std::string Profile() const { return run_.Profile(); }
  std::string NoteLog() const { return run_.NoteLog(); }
  std::string DebugLog() const { return run_.DebugLog(); }
  // What the program wrote to its standard output and error.
  std::string Output() const { return run_.Output(); }
  // The window-position store, beside the copy's profile.
  std::string PositionStore() const { return run_.PositionStore(); }
  // Waits until the debug log holds text.
  bool WaitForDebugLine(const std::string& text, milliseconds deadline = std::chrono::seconds(30));

 private:
  // In the child, before the program runs: its namespaces and mounts.
  static bool EnterWorld(const ProgramStart& start, std::string* problem);
  // Takes the write permission from the files, and hands the folder to the
  // unprivileged user when the test is root; whether the copy is to run as
  // that user.
  bool MakeReadOnly(const std::vector<std::string>& names) const;

  test_harness::ProgramRun run_;
  std::string folder_;
};

}  // namespace user_test
