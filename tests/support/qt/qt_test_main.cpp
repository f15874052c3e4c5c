// The main of every test program that needs windows: it starts the window
// system once, on the offscreen platform unless another one is asked for,
// with a configuration folder of its own so that the user's stored window
// positions are never read or written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/win/pmwin.h"

// LeakSanitizer asks for this: fontconfig keeps a few blocks of its own
// configuration for the life of the process, which is no fault of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  std::string configHome =
      (std::filesystem::temp_directory_path() / "jotnet-qt-test-XXXXXX").string();
  if (mkdtemp(configHome.data()) == nullptr)
    return 1;
  setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
  WinSetCommandLine(argc, argv);
  const HAB hab = WinInitialize(0);
  if (hab == 0)
    return 1;
  const int result = RUN_ALL_TESTS();
  WinTerminate(hab);
  std::error_code ignored;
  std::filesystem::remove_all(configHome, ignored);
  return result;
}
