// The resource tests run on the window layer with the program's own
// resources registered, as the program runs them.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/win/pmwin.h"
#include "resources/program_resources.h"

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
