// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A program started by a test or benchmark (the real program, its sender,
// or a tool such as cmake), watched and ended by the test.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace test_harness {

// A user and group other than the test's own, for a program that must not
// have the test's rights.
struct Account {
  uid_t user;
  gid_t group;
};

struct ChildStart {
  // The program (a path, or a name looked up in PATH) first.
  std::vector<std::string> arguments = {};
  // The whole environment; none means the test's own.
  std::optional<std::vector<std::string>> environment = std::nullopt;
  std::string workingDir = {};  // Empty: the test's own.
  std::string outputPath = {};  // Standard output and error go here; empty: /dev/null.
  std::optional<Account> account = std::nullopt;  // Run as this account (the test must be root).
  // Written to the standard input, which is then closed; none: /dev/null.
  std::optional<std::string> input = std::nullopt;
  // Run in the child just before the program (namespaces, mounts); false
  // ends the child with status 126 and the text on its standard error.
  std::function<bool(std::string* problem)> enter = nullptr;
};

// Status of a child that could not run the program.
constexpr int CHILD_EXEC_FAILED = 127;
constexpr int CHILD_ENTER_FAILED = 126;

// A started program. It ends with the test process (a killed test leaves
// nothing behind), and destroying the object kills it if it still runs.
class ChildProcess {
 public:
  explicit ChildProcess(const ChildStart& start);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return pid_ > 0 || exitStatus_ >= 0; }
  // The process id while it runs, else 0.
  pid_t Pid() const { return pid_ > 0 ? pid_ : 0; }
  // Whether it has ended (collecting its status when it has).
  bool Exited();
  bool Running() { return Started() && !Exited(); }
  // The exit status, 128 + the signal for a signalled end; -1 while it runs.
  int ExitStatus() const { return exitStatus_; }
  void Signal(int signal) const;
  // The exit status once it ended within the deadline, else -1 (it keeps
  // running).
  int WaitForExit(std::chrono::milliseconds deadline = std::chrono::seconds(30));
  // Kills it unless it has ended; its exit status.
  int Kill();

 private:
  pid_t pid_ = -1;
  int exitStatus_ = -1;
};

// Runs a program to its end (killed at the deadline, status -1 then) and
// collects what it wrote on its standard output and error together.
struct ChildResult {
  int exitStatus;
  std::string output;
};
ChildResult RunChild(ChildStart start,
                     std::chrono::milliseconds deadline = std::chrono::seconds(120));

// Whether process pid has ended: it is gone, or a zombie not yet collected.
bool ProcessEnded(pid_t pid);

// The full path of a program found in PATH, or empty.
std::string FindProgram(const std::string& name);

// The test's environment without the variables named (each "NAME=").
std::vector<std::string> EnvironmentWithout(const std::vector<std::string>& names);

}  // namespace test_harness
