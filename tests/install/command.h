// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Other programs run by the install tests: tools such as cmake, dpkg-deb and
// appstreamcli, and the installed program itself, each bounded by a deadline.
// They are the harness's child processes.
#pragma once

#include <optional>

#include "tests/support/harness/child_process.h"

namespace install_check {

using test_harness::Account;
using test_harness::ChildProcess;
using test_harness::FindProgram;
using CommandLine = test_harness::ChildStart;
using CommandResult = test_harness::ChildResult;

// Runs command to its end (killed at the deadline) and collects what it
// wrote on its standard output and error together.
inline CommandResult RunCommand(CommandLine command,
                                std::chrono::milliseconds deadline = std::chrono::seconds(120)) {
  return test_harness::RunChild(std::move(command), deadline);
}

// The account of the unprivileged user "nobody", if the system has one.
std::optional<Account> NobodyAccount();

}  // namespace install_check
