// The resource tests run on the window layer with the program's own
// resources registered, as the program runs them.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/win/pmwin.h"
#include "resources/program_resources.h"

// Fontconfig keeps parts of its configuration for the life of the process,
// which LeakSanitizer reports when the font database is first filled. The
// leak is the system library's and happens once, so it is not ours to see.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  testing::InitGoogleTest(&argc, argv);
  const HAB hab = WinInitialize(0);
  if (hab == 0) {
    return 1;
  }
  RegisterProgramResources();
  const int result = RUN_ALL_TESTS();
  // Windows go while the application still runs, as they do in the program.
  WinTerminate(hab);
  return result;
}
