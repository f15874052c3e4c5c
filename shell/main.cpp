// The program's entry point: fixes where it keeps its files and which port
// it serves, brings up the window system and help, runs the main window's
// message loop, and tears everything down in order.
#include <cstdlib>

#include "dialog/dialog.h"
#include "platform/win/pmwin.h"
#include "resources/program_resources.h"
#include "resources/resource_ids.h"
#include "settings/startup_values.h"
#include "shell/main_window.h"
#include "shell/program_help.h"
#include "shell/signals.h"
#include "transport/post.h"
#include "transport/transport.h"

namespace {

constexpr int EXIT_NORMAL = 0;
constexpr int EXIT_NO_WINDOW_SYSTEM = 1;

}  // namespace

int main(int argc, char** argv) {
  // Before any thread exists, so that every thread inherits the mask.
  BlockTerminationSignals();
  SetStartupValues(PrepareStartup(argc, argv));

  WinSetCommandLine(argc, argv);
  const HAB hab = WinInitialize(0);
  if (hab == 0) {
    return EXIT_NO_WINDOW_SYSTEM;
  }
  const HMQ hmq = WinCreateMsgQueue(hab, 0);
  if (hmq == 0) {
    WinTerminate(hab);
    return EXIT_NO_WINDOW_SYSTEM;
  }
  RegisterProgramResources();

  SharedWindowRecord = static_cast<WindowRecord*>(std::calloc(1, sizeof(WindowRecord)));
  if (SharedWindowRecord != nullptr) {
    SharedWindowRecord->helpInstance = CreateProgramHelp(hab);
  }
  // The help instance outlives the record: the main window releases the
  // record when it is destroyed, after the help instance is gone.
  const HWND help = SharedWindowRecord != nullptr ? SharedWindowRecord->helpInstance : 0;

  SetTransportPoster(WinPostMsg);
  StartSignalWatcher();
  const HWND mainWindow = OpenDialog(DLG_MAIN, MainWindowProc, HWND_DESKTOP, SharedWindowRecord);
  if (mainWindow == 0) {
    StopSignalWatcher();
    StopTransport();
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    return EXIT_NO_WINDOW_SYSTEM;
  }
  if (TakeEarlyCloseRequest()) {
    WinPostMsg(mainWindow, WM_CLOSE, MPVOID, MPVOID);
  }

  QMSG message;
  while (WinGetMsg(hab, &message, 0, 0, 0)) {
    WinDispatchMsg(hab, &message);
  }

  StopSignalWatcher();
  StopTransport();
  if (help != 0) {
    WinDestroyHelpInstance(help);
  }
  WinDestroyWindow(mainWindow);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  return EXIT_NORMAL;
}
