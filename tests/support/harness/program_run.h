// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The real program as tests and benchmarks run it: the built jotnet2 (the
// launcher, with jotnet2-main beside it, and the help library) placed in a
// program folder of its own, which also holds the copy's configuration,
// data, runtime, cache and home folders; started there, waited on until it
// listens or visibly fails, its files read back, and stopped with its exit
// status collected.
//
//   ProgramRun copy;
//   copy.WriteSetting("Jotnet/2", "MyName", "Eve");
//   ReservedPort port;   // tests/support/loopback.h
//   copy.Launch({.arguments = {std::to_string(port.Number())}});
//   const WaitResult up = copy.WaitUntilListening(port.Number());
//   ASSERT_TRUE(up) << up.seen;          // what it saw: an exit, a bind failure
//   ...
//   EXPECT_EQ(copy.Stop(), 0) << copy.Output();
//
// StartListening does the last three steps for a port of its own choosing,
// and starts again on a fresh port when the program could not bind one.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/harness/child_process.h"
#include "tests/support/harness/wait.h"

namespace test_harness {

// The build folder that holds jotnet2: JOTNET_BINARY_DIR, else the folder
// above the running test or benchmark program (tests/ and bench/ sit in the
// build folder).
std::filesystem::path BuildDir();

// Puts the program at to as a file of its own (a hard link, else a copy):
// the program keeps its files beside its executable as the system names it,
// so a symbolic link would send them to the build folder. For jotnet2, the
// launcher, jotnet2-main goes beside it.
void PlaceProgram(const std::filesystem::path& from, const std::filesystem::path& to);

std::string ReadWholeFile(const std::filesystem::path& path);

// Whether a socket of process pid (or of a process it started) listens on
// port, as the process's own network sees it; a listener of another
// program on the same port does not count.
bool ProcessListens(pid_t pid, int port);
// Whether any socket listens on port in this process's network.
bool AnyListens(int port);

struct ProgramStart {
  std::vector<std::string> arguments = {};  // After the program's name.
  // QT_QPA_PLATFORM. "xcb" without a display gives no window system.
  std::string platform = "offscreen";
  bool keepDisplay = false;                   // Pass the test's DISPLAY on.
  std::vector<std::string> environment = {};  // "NAME=value", over the test's own.
  std::string workingDir = {};                // Empty: the program folder.
  std::optional<Account> account = std::nullopt;
  std::function<bool(std::string* problem)> enter = nullptr;  // As ChildStart's.
};

class ProgramRun {
 public:
  // Places the program in a fresh folder under /tmp.
  ProgramRun();
  // Kills the program if it still runs and removes the folder.
  ~ProgramRun();
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  const std::filesystem::path& Folder() const { return folder_; }
  std::filesystem::path FilePath(const std::string& name) const { return folder_ / name; }
  std::string ReadFile(const std::string& name) const { return ReadWholeFile(FilePath(name)); }
  void WriteFile(const std::string& name, const std::string& content) const;
  // Sets a key of the profile Jotnet2.INI, as the program writes it.
  void WriteSetting(const std::string& section, const std::string& key,
                    const std::string& value) const;
  std::string Profile() const { return ReadFile("Jotnet2.INI"); }
  std::string NoteLog() const { return ReadFile("JOTNET2.LOG"); }
  std::string DebugLog() const { return ReadFile("JOTNET2.DBG"); }
  // What the program wrote on its standard output and error.
  std::string Output() const { return ReadFile("program.out"); }
  // The window-position store, wherever under the configuration folder the
  // toolkit keeps it.
  std::string PositionStore() const;

  // Starts the program and returns at once; false when it could not be
  // started at all.
  bool Launch(const ProgramStart& start = {});
  // Until the program listens on port; fails at once, saying what it saw,
  // when the program ends, when its debug log tells of a failed bind or
  // listen, or when another program holds the port.
  WaitResult WaitUntilListening(int port,
                                std::chrono::milliseconds deadline = std::chrono::seconds(30));
  // Reserves a loopback port for the copy (see ReservedPort), held while
  // the copy lives; the port.
  int ReservePort();
  // Launches the program with startFor(port) for the reserved port (one is
  // reserved if there is none) and waits until it listens there; a start
  // that could not bind the port is ended and made anew on a fresh port, a
  // few times. Port() is the port it got.
  WaitResult StartListening(const std::function<ProgramStart(int port)>& startFor);
  int Port() const { return port_; }

  // The launcher's process id while it runs, else 0.
  pid_t Pid() const { return child_ ? child_->Pid() : 0; }
  bool Running() { return child_ && child_->Running(); }
  void Signal(int signal) const;
  // The exit status once it ended within the deadline, else -1.
  int WaitForExit(std::chrono::milliseconds deadline = std::chrono::seconds(30));
  // Asks it to end with signal and collects its exit status; a program that
  // has not ended by the deadline is killed and -1 returned.
  int Stop(int signal = 15, std::chrono::milliseconds deadline = std::chrono::seconds(30));
  int Kill();

 private:
  std::filesystem::path folder_;
  std::unique_ptr<ChildProcess> child_;
  std::shared_ptr<void> reservation_;
  int port_ = 0;
};

}  // namespace test_harness
