// The program's entry point: fixes where it keeps its files and which port
// it serves, brings up the window system and help, runs the main window's
// message loop, and tears everything down in order.
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "dialog/dialog.h"
#include "platform/win/pmwin.h"
#include "resources/program_resources.h"
#include "resources/resource_ids.h"
#include "settings/debug_log.h"
#include "settings/note_log.h"
#include "settings/startup_values.h"
#include "settings/write_failures.h"
#include "shell/main_window.h"
#include "shell/note_log_waiting.h"
#include "shell/program_help.h"
#include "shell/program_options.h"
#include "shell/signals.h"
#include "shell/single_instance.h"
#include "shell/termination_signals.h"
#include "transport/deadline_overrides.h"
#include "transport/post.h"
#include "transport/status.h"
#include "transport/transport.h"
#include "transport/transport_object.h"
#include "transport/user_messages.h"

namespace {

constexpr int EXIT_NORMAL = 0;
constexpr int EXIT_NO_WINDOW_SYSTEM = 1;
constexpr int EXIT_PORT_REFUSED = 1;
constexpr const char* REFUSAL_TITLE = "Jotnet/2";
constexpr const char* NO_DISPLAY_TEXT =
    "jotnet2: no display to open its windows on (neither DISPLAY nor WAYLAND_DISPLAY names one)";

// A port the copy cannot listen on ends it before anything starts: on the
// terminal, and in a message box when there is a display. Nothing runs yet
// that would have to be ended in order, so while the box waits a signal may
// end the program as it ends any other.
int RefuseToStart(int argc, char** argv, const std::string& reason) {
  std::fprintf(stderr, "%s\n", reason.c_str());
  WinSetCommandLine(argc, argv);
  const HAB hab = WinInitialize(0);
  if (hab == 0) {
    return EXIT_PORT_REFUSED;
  }
  const HMQ hmq = WinCreateMsgQueue(hab, 0);
  if (hmq != 0) {
    sigset_t none;
    sigemptyset(&none);
    pthread_sigmask(SIG_SETMASK, &none, nullptr);
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, reason.c_str(), REFUSAL_TITLE, 0,
                  MB_OK | MB_ERROR | MB_MOVEABLE);
    WinDestroyMsgQueue(hmq);
  }
  WinTerminate(hab);
  return EXIT_PORT_REFUSED;
}

// The status of each file that cannot be written, in WrittenFile order.
constexpr ULONG WRITE_FAILURE_STATUS[] = {ST_NOTE_LOG_FAILED, ST_DEBUG_LOG_FAILED,
                                          ST_SETTINGS_NOT_SAVED, ST_NAMES_NOT_SAVED};

// A file that cannot be written shows in the main window's status list, as
// the transport's events do.
bool ReportWriteFailure(WrittenFile file) {
  const ULONG code = WRITE_FAILURE_STATUS[static_cast<int>(file)];
  const HWND mainWindow = MainWindowHandle.load();
  return mainWindow != 0 &&
         WinPostMsg(mainWindow, UM_TRANSPORT_STATUS, MPFROMLONG(code), MPVOID) != 0;
}

// Every peer connected at once costs the listener a descriptor, and the
// soft limit a program gets without asking is often 1024. Raised towards
// the hard limit, to what the listener reads at most and a good margin.
constexpr rlim_t DESCRIPTORS_WANTED = 8192;

void RaiseDescriptorLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < DESCRIPTORS_WANTED) {
    limit.rlim_cur = std::min(limit.rlim_max, DESCRIPTORS_WANTED);
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The launcher has blocked them already; once more for a start without
  // it, before any thread exists, so that every thread inherits the mask.
  BlockTerminationSignals();
  // --help, --version and a mistyped option are answered on the terminal
  // before any file is touched or any window system is looked for.
  const int answered = AnswerProgramOptions(argc, argv, stdout, stderr);
  if (answered >= 0) {
    return answered;
  }
  RaiseDescriptorLimit();
  const StartupValues startup = PrepareStartup(argc, argv);
  SetStartupValues(startup);
  WinSetWindowPosStore(PositionStorePath().c_str());
  const std::string portRefusal = ListenPortRefusal();
  if (!portRefusal.empty()) {
    return RefuseToStart(argc, argv, portRefusal);
  }

  // The program's one transport. It outlives the window system, whose
  // queue gives the records still in it back to it at the end.
  Transport transport(WinPostRecordMsg);
  ShortenDeadlinesFromEnvironment(transport);
  WinSetCommandLine(argc, argv);
  const HAB hab = WinInitialize(0);
  if (hab == 0) {
    // Started from a terminal without a desktop: the terminal is where the
    // user looks.
    std::fprintf(stderr, "%s\n", NO_DISPLAY_TEXT);
    return EXIT_NO_WINDOW_SYSTEM;
  }
  const HMQ hmq = WinCreateMsgQueue(hab, 0);
  if (hmq == 0) {
    WinTerminate(hab);
    return EXIT_NO_WINDOW_SYSTEM;
  }
  // Another copy on this port takes over: its window comes to the front.
  if (HandOverToRunningCopy(StartupListenPort())) {
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    return EXIT_NORMAL;
  }
  RegisterProgramResources();

  SharedWindowRecord = static_cast<WindowRecord*>(std::calloc(1, sizeof(WindowRecord)));
  if (SharedWindowRecord != nullptr) {
    SharedWindowRecord->helpInstance = CreateProgramHelp(hab);
    // The main window is handed the transport at its creation, and every
    // window opened from it after it.
    SharedWindowRecord->transport = &transport;
  }
  // The help instance outlives the record: the main window releases the
  // record when it is destroyed, after the help instance is gone.
  const HWND help = SharedWindowRecord != nullptr ? SharedWindowRecord->helpInstance : 0;

  SetWriteFailureReporter(ReportWriteFailure);
  SetNoteLogWaitReporter(ReportNoteLogWaiting);
  StartSignalWatcher(transport);
  const HWND mainWindow = OpenDialog(DLG_MAIN, MainWindowProc, HWND_DESKTOP, SharedWindowRecord);
  if (mainWindow == 0) {
    StopSignalWatcher();
    transport.Stop();
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    return EXIT_NO_WINDOW_SYSTEM;
  }
  // The debug log says what an earlier copy's folder gave up, on or off: a
  // user who misses a file finds where it went. The main window has read
  // the settings by now, so the log's folder is the one in force.
  for (const std::string& moved : startup.movedFiles) {
    WriteDebugLineAlways(moved.c_str());
  }
  if (TakeEarlyCloseRequest()) {
    WinPostMsg(mainWindow, WM_CLOSE, MPVOID, MPVOID);
  }

  QMSG message;
  while (WinGetMsg(hab, &message, 0, 0, 0)) {
    WinDispatchMsg(hab, &message);
  }

  // Answering stopped when the close began; every note answered is in the
  // note log. The transport ends, then what it handed over is given back.
  StopSignalWatcher();
  transport.Stop();
  ReleaseQueuedNotes(mainWindow);
  TellUnwrittenNoteLogEntries(mainWindow, !SignalEndsTheRun());
  if (help != 0) {
    WinDestroyHelpInstance(help);
  }
  WinDestroyWindow(mainWindow);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  return EXIT_NORMAL;
}
