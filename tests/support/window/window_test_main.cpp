// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The main of every test program that needs the window system. It starts
// the window system once, with a configuration folder of its own so that
// the user's stored window positions are never read or written, and ends it
// after the tests, while the application still runs. What a test program
// starts beside it (the program's resources, the transport) comes as a
// GoogleTest environment of its own, from tests/support/program/.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/win/pmwin.h"

namespace {

int RunWithWindowSystem(int argc, char** argv) {
  WinSetCommandLine(argc, argv);
  const HAB hab = WinInitialize(0);
  if (hab == 0)
    return 1;
  const HMQ hmq = WinCreateMsgQueue(hab, 0);
  const int result = hmq != 0 ? RUN_ALL_TESTS() : 1;
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  std::string configHome =
      (std::filesystem::temp_directory_path() / "jotnet-test-config-XXXXXX").string();
  if (mkdtemp(configHome.data()) == nullptr)
    return 1;
  setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
  const int result = RunWithWindowSystem(argc, argv);
  std::error_code ignored;
  std::filesystem::remove_all(configHome, ignored);
  return result;
}
