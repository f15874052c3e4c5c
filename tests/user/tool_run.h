// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Running the desktop's command-line tools (xdotool, xwininfo, xprop,
// import, ip) from a test: each call waits for the tool to end, within a
// deadline, and hands back its exit status and what it wrote.
#pragma once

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
