// Desktop notifications over QtDBus. The bus connection is made on the
// first notification, and only when a session bus address is known: the
// library would otherwise try to launch a bus of its own, which can take
// seconds. Connecting to a local bus socket is one short round trip; the
// Notify calls themselves never block, their replies arrive as events.
#include "platform/desktop/notifications.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <map>

#include "platform/desktop/notification_receiver.h"
#include "platform/desktop/session_bus.h"
#include "platform/win/main_thread.h"
#include "platform/win/pmwin.h"
#include "platform/win/text_codec.h"

namespace {

constexpr const char* SERVICE = "org.freedesktop.Notifications";
constexpr const char* PATH = "/org/freedesktop/Notifications";
constexpr const char* INTERFACE = "org.freedesktop.Notifications";
constexpr const char* APPLICATION_NAME = "Jotnet/2";
// A server that has not answered by then is taken as gone for that call.
constexpr int CALL_TIMEOUT_MILLISECONDS = 2000;
// The server chooses how long a notification stays.
constexpr int SERVER_EXPIRY = -1;

enum class BusState { Untried, Connected, Absent };

struct Notifier {
  BusState state = BusState::Untried;
  NotificationReceiver* receiver = nullptr;
};

Notifier& TheNotifier() {
  static Notifier notifier;
  return notifier;
}

// Connects to the session bus once; afterwards only says how that went.
// The signals are matched without the service name: naming it would make
// QtDBus ask the bus for its owner, and wait for the answer.
bool ConnectOnce(Notifier& notifier) {
  if (notifier.state != BusState::Untried) {
    return notifier.state == BusState::Connected;
  }
  notifier.state = BusState::Absent;
  if (!SessionBusAddressKnown()) {
    return false;
  }
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    return false;
  }
  notifier.receiver = new NotificationReceiver;
  bus.connect(QString(), PATH, INTERFACE, "ActionInvoked", notifier.receiver,
              SLOT(ActionInvoked(uint, QString)));
  bus.connect(QString(), PATH, INTERFACE, "NotificationClosed", notifier.receiver,
              SLOT(NotificationClosed(uint, uint)));
  notifier.state = BusState::Connected;
  return true;
}

QDBusMessage NotifyMessage(PCSZ summary, PCSZ body) {
  QDBusMessage message = QDBusMessage::createMethodCall(SERVICE, PATH, INTERFACE, "Notify");
  const QStringList actions{NotificationReceiver::DEFAULT_ACTION,
                            QString::fromUtf8(APPLICATION_NAME)};
  message << QString::fromUtf8(APPLICATION_NAME) << uint(0) << QString() << TextFromBytes(summary)
          << TextFromBytes(body).toHtmlEscaped() << actions << QVariantMap() << SERVER_EXPIRY;
  return message;
}

}  // namespace

BOOL ShowDesktopNotification(HWND window, PCSZ summary, PCSZ body, USHORT command) {
  AssertMainThread("ShowDesktopNotification");
  Notifier& notifier = TheNotifier();
  if (!ConnectOnce(notifier)) {
    return 0;
  }
  const QDBusPendingCall call = QDBusConnection::sessionBus().asyncCall(
      NotifyMessage(summary, body), CALL_TIMEOUT_MILLISECONDS);
  auto* watcher = new QDBusPendingCallWatcher(call, notifier.receiver);
  NotificationReceiver* receiver = notifier.receiver;
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, receiver,
                   [receiver, window, command](QDBusPendingCallWatcher* finished) {
                     const QDBusPendingReply<uint> reply = *finished;
                     if (reply.isValid()) {
                       receiver->Remember(reply.value(), window, command);
                     }
                     finished->deleteLater();
                   });
  return 1;
}
