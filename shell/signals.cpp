// The signals are never delivered to a handler: they stay blocked in every
// thread and one small thread takes them with sigwait(), so that posting the
// close message happens in ordinary thread context rather than inside an
// asynchronous signal handler.
#include "shell/signals.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <functional>
#include <thread>

#include "dialog/dialog.h"
#include "platform/win/pmwin.h"
#include "shell/main_window.h"
#include "shell/termination_signals.h"

namespace {

std::thread Watcher;
std::atomic<bool> WatcherStopping{false};
// Set before every post and cleared when the post was taken, so that a
// signal is never lost between a failed post and start-up's look at it.
std::atomic<bool> CloseRequested{false};
std::atomic<bool> SignalCame{false};

void Watch(Transport& transport) {
  const sigset_t signals = TerminationSignals();
  while (true) {
    int received = 0;
    if (sigwait(&signals, &received) != 0) {
      continue;
    }
    if (WatcherStopping.load()) {
      return;
    }
    // Stopping the answers first, here, rather than when WM_CLOSE is
    // dispatched: the close may wait behind the notes already queued.
    BeginClosing(transport);
    SignalCame = true;
    CloseRequested = true;
    const HWND mainWindow = MainWindowHandle.load();
    if (mainWindow != 0 && WinPostMsg(mainWindow, WM_CLOSE, MPVOID, MPVOID)) {
      CloseRequested = false;
    }
  }
}

}  // namespace

void StartSignalWatcher(Transport& transport) {
  if (Watcher.joinable()) {
    return;
  }
  WatcherStopping = false;
  Watcher = std::thread(Watch, std::ref(transport));
}

bool SignalEndsTheRun() {
  return SignalCame.load();
}

bool TakeEarlyCloseRequest() {
  return CloseRequested.exchange(false);
}

void StopSignalWatcher() {
  if (!Watcher.joinable()) {
    return;
  }
  WatcherStopping = true;
  // Directed at the watcher alone; every other thread keeps it blocked.
  pthread_kill(Watcher.native_handle(), SIGTERM);
  Watcher.join();
}
