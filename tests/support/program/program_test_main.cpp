// The main of the test programs that run the program's own windows: the
// window layer once per program, on the offscreen platform, with the
// program's resources, the transport posting into the window queue, and a
// window-position store of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/win/pmwin.h"
#include "resources/program_resources.h"
#include "transport/post.h"
#include "transport/transport.h"

// LeakSanitizer asks for this: fontconfig keeps a few blocks of its own
// configuration for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  char pattern[] = "/tmp/jotnet2-program-tests-XXXXXX";
  const char* configHome = ::mkdtemp(pattern);
  ::setenv("XDG_CONFIG_HOME", configHome, 1);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  WinSetCommandLine(argc, argv);
  const HAB hab = WinInitialize(0);
  const HMQ hmq = WinCreateMsgQueue(hab, 0);
  RegisterProgramResources();
  SetTransportPoster(WinPostMsg);
  const int result = RUN_ALL_TESTS();
  StopTransport();
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  std::filesystem::remove_all(configHome);
  return result;
}
