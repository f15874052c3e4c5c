// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Running the desktop's command-line tools (xdotool, xwininfo, xprop,
// import, ip) from a test: each call waits for the tool to end, within a
// deadline, and hands back its exit status and what it wrote.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

struct ToolResult {
  int status = -1;  // The exit status; -1 when it did not end in time or could not start.
  std::string output;
};

// Runs program (looked up on PATH) with arguments; standard error is
// folded into the output. A tool still running at the deadline is killed.
ToolResult RunTool(const std::vector<std::string>& arguments,
                   std::chrono::milliseconds deadline = std::chrono::seconds(20));

// Whether a program of that name is on PATH.
bool ToolInstalled(const std::string& name);

// What a program started in the background gets beside its arguments.
struct BackgroundStart {
  std::vector<std::string> environment;  // Entries ("NAME=value") added to the test's.
  int descriptor3 = -1;                  // Handed to the program as its descriptor 3.
  bool ownGroup = false;                 // In a session and process group of its own.
};

// Starts program (looked up on PATH) with arguments, its standard output and
// error in the file at log, and returns at once: the program's pid, or -1
// when it cannot be started. It ends with the test, should the test be
// killed.
pid_t StartInBackground(const std::vector<std::string>& arguments, const std::string& log,
                        const BackgroundStart& start = {});
