// The receiver of the notification server's signals.
#include "platform/win/notification_receiver.h"

#include "platform/win/pmwin.h"

namespace {

// Restores a minimised window first, since raising it alone would leave it
// an icon.
void RaiseWindow(HWND window) {
  if (!WinIsWindow(0, window)) {
    return;
  }
  SWP place;
  if (WinQueryWindowPos(window, &place) && (place.fl & SWP_MINIMIZE)) {
    WinSetWindowPos(window, 0, 0, 0, 0, 0, SWP_RESTORE);
  }
  WinSetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER | SWP_SHOW | SWP_ACTIVATE);
}

}  // namespace

void NotificationReceiver::Remember(uint id, HWND window) {
  windows_[id] = window;
}

void NotificationReceiver::ActionInvoked(uint id, const QString& actionKey) {
  const auto found = windows_.find(id);
  if (found != windows_.end() && actionKey == DEFAULT_ACTION) {
    RaiseWindow(found->second);
  }
}

void NotificationReceiver::NotificationClosed(uint id, uint) {
  windows_.erase(id);
}
