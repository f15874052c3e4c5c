// Internal to the desktop layer: the receiver of the notification server's
// signals, which keeps the window each shown notification raises (or the
// command it posts).
#pragma once

#include <QObject>
#include <QString>
#include <map>

#include "platform/types.h"

// Lives on the main thread for the rest of the run. Its slots are named by
// the signals of the notification service they receive.
class NotificationReceiver : public QObject {
  Q_OBJECT

 public:
  // The action of a click on the notification itself.
  static constexpr const char* DEFAULT_ACTION = "default";

  // What activating notification id does: post WM_COMMAND command to
  // window, or raise window when command is 0.
  void Remember(uint id, HWND window, USHORT command);

 public slots:
  // The user chose an action of notification id.
  void ActionInvoked(uint id, const QString& actionKey);
  void NotificationClosed(uint id, uint reason);

 private:
  struct Target {
    HWND window;
    USHORT command;
  };
  std::map<uint, Target> targets_;
};
