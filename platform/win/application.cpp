// Start and end of the window system: the QApplication and the queue.
#include <QApplication>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/win/accessibility.h"
#include "platform/win/main_thread.h"
#include "platform/win/message_queue.h"
#include "platform/win/window_table.h"

namespace {

// QApplication keeps references to argc and argv for its whole life.
int commandLineCount = 1;
char defaultProgramName[] = "jotnet2";
char* defaultArguments[] = {defaultProgramName, nullptr};
char** commandLineArguments = defaultArguments;

// The application lives until the process ends: windows may still be
// deleted during shutdown, and a second WinInitialize reuses it.
QApplication* application = nullptr;

bool HasEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0';
}

// Qt ends the process when its platform plugin cannot connect to a display;
// check first so that a missing display is a failed start like any other.
bool DisplayAvailable() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform != nullptr && platform[0] != '\0' && std::strncmp(platform, "xcb", 3) != 0 &&
      std::strncmp(platform, "wayland", 7) != 0) {
    return true;
  }
  return HasEnvironment("DISPLAY") || HasEnvironment("WAYLAND_DISPLAY");
}

}  // namespace

// The one list of leaks that LeakSanitizer is to overlook, for every program
// that starts the window system (the program and its test programs). The
// toolkit's font handling (fontconfig) and its desktop integration (D-Bus)
// keep a few blocks for the life of the process; the leaks are the system
// libraries' and happen once, so they are no fault of ours. Only a build
// with LeakSanitizer calls this.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:libdbus-1.so\n";
}

void WinSetCommandLine(int argc, char** argv) {
  if (argc > 0 && argv != nullptr) {
    commandLineCount = argc;
    commandLineArguments = argv;
  }
}

HAB WinInitialize(ULONG) {
  if (application == nullptr && QCoreApplication::instance() == nullptr) {
    if (!DisplayAvailable())
      return 0;
    // Qt's loop over GLib writes to the loop's wake-up descriptor at every
    // event posted, even on its own thread while it is awake: some thirty
    // writes for each note window made. Its own loop wakes once for all
    // that come while a wake-up is pending. Nothing of the program needs
    // GLib's loop; a user who asks for it (QT_NO_GLIB set) is not overruled.
    setenv("QT_NO_GLIB", "1", 0);
    application = new QApplication(commandLineCount, commandLineArguments);
    QApplication::setQuitOnLastWindowClosed(false);
    // Without it a Wayland desktop would know the windows by the program
    // proper's file name, which no desktop entry has.
    QGuiApplication::setDesktopFileName(QStringLiteral(JOTNET_DESKTOP_ENTRY));
  }
  SetMainThread();
  InstallAccessibility();
  StartMessageQueue();
  return 1;
}

BOOL WinTerminate(HAB) {
  // Windows still there are destroyed as WinDestroyWindow destroys them, so
  // that each procedure gets its WM_DESTROY and gives back what it holds.
  std::vector<HWND> remaining;
  for (const Window* window : WindowTable::Instance().Children(HWND_DESKTOP))
    remaining.push_back(window->hwnd);
  for (const HWND hwnd : remaining)
    WinDestroyWindow(hwnd);
  WindowTable::Instance().Clear();
  ClearQueue();
  return 1;
}

HMQ WinCreateMsgQueue(HAB hab, LONG) {
  return hab != 0 && QCoreApplication::instance() != nullptr ? 1 : 0;
}

BOOL WinDestroyMsgQueue(HMQ hmq) {
  return hmq != 0;
}
