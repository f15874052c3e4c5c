// The receiver of the notification server's signals.
#include "platform/win/notification_receiver.h"

#include "platform/win/pmwin.h"

void NotificationReceiver::Remember(uint id, HWND window) {
  // An id remembered again takes the newer window.
  windows_[id] = window;
}

void NotificationReceiver::ActionInvoked(uint id, const QString& actionKey) {
  const auto found = windows_.find(id);
  if (found != windows_.end() && actionKey == DEFAULT_ACTION) {
    // A window destroyed since Remember is harmless here: WinRaiseWindow returns FALSE.
    WinRaiseWindow(found->second);
  }
}

void NotificationReceiver::NotificationClosed(uint id, uint) {
  // An id never remembered erases nothing; later actions for this id are ignored.
  windows_.erase(id);
}
