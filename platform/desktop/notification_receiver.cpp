// The receiver of the notification server's signals.
#include "platform/desktop/notification_receiver.h"

#include "platform/win/pmwin.h"

// An id already stored gets the new target, since the assignment overwrites.
void NotificationReceiver::Remember(uint id, HWND window, USHORT command) {
  targets_[id] = Target{window, command};
}

void NotificationReceiver::ActionInvoked(uint id, const QString& actionKey) {
  const auto found = targets_.find(id);
  // An id that was not remembered, or is already closed, has no target and is ignored.
  if (found == targets_.end() || actionKey != DEFAULT_ACTION) {
    return;
  }
  const Target target = found->second;
  if (target.command != 0) {
    WinPostMsg(target.window, WM_COMMAND, MPFROMSHORT(target.command),
               MPFROM2SHORT(CMDSRC_OTHER, 0));
  } else {
    WinRaiseWindow(target.window);
  }
}

void NotificationReceiver::NotificationClosed(uint id, uint) {
  // Erasing an unknown id does nothing, so no check is needed.
  targets_.erase(id);
}
