// The instance name over QtDBus: the object at the name's path (its dots
// turned into slashes) answers org.freedesktop.Application's Activate.
#include "platform/desktop/instance_name.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVirtualObject>
#include <QString>
#include <QVariantMap>

#include "platform/desktop/session_bus.h"
#include "platform/win/main_thread.h"
#include "platform/win/pmwin.h"
#include "platform/win/text_codec.h"

namespace {

constexpr const char* APPLICATION_INTERFACE = "org.freedesktop.Application";
// A copy that has not answered by then is taken as hung: the new start goes
// on as if there were none.
constexpr int ACTIVATE_TIMEOUT_MILLISECONDS = 3000;

QString ObjectPath(const QString& name) {
  return "/" + QString(name).replace('.', '/');
}

// The object behind a claimed name. Lives for the rest of the run. The bus
// hands it calls on a thread of its own, so it only posts.
class InstanceObject : public QDBusVirtualObject {
 public:
  InstanceObject(HWND window, ULONG command) : window_(window), command_(command) {}

  QString introspect(const QString&) const override {
    return "<interface name=\"org.freedesktop.Application\">"
           "<method name=\"Activate\"><arg type=\"a{sv}\" name=\"platform_data\" "
           "direction=\"in\"/></method></interface>";
  }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.interface() != APPLICATION_INTERFACE || message.member() != "Activate") {
      return false;
    }
    WinPostMsg(window_, WM_COMMAND, MPFROMSHORT(static_cast<USHORT>(command_)),
               MPFROM2SHORT(CMDSRC_OTHER, 0));
    connection.send(message.createReply());
    return true;
  }

 private:
  const HWND window_;
  const ULONG command_;
};

bool SessionBusConnected() {
  return SessionBusAddressKnown() && QDBusConnection::sessionBus().isConnected();
}

}  // namespace

BOOL ActivateRunningCopy(PCSZ name) {
  AssertMainThread("ActivateRunningCopy");
  if (name == nullptr || !SessionBusConnected()) {
    return 0;
  }
  const QString service = TextFromBytes(name);
  QDBusMessage call = QDBusMessage::createMethodCall(service, ObjectPath(service),
                                                     APPLICATION_INTERFACE, "Activate");
  call << QVariantMap();
  // A name nobody owns must not start anything.
  call.setAutoStartService(false);
  const QDBusMessage reply =
      QDBusConnection::sessionBus().call(call, QDBus::Block, ACTIVATE_TIMEOUT_MILLISECONDS);
  return reply.type() == QDBusMessage::ReplyMessage;
}

BOOL QueryInstanceOwner(PCSZ name, ULONG* processId, ULONG* userId) {
  AssertMainThread("QueryInstanceOwner");
  if (name == nullptr || processId == nullptr || userId == nullptr || !SessionBusConnected()) {
    return 0;
  }
  QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
  const QString service = TextFromBytes(name);
  const QDBusReply<uint> process = bus->servicePid(service);
  const QDBusReply<uint> user = bus->serviceUid(service);
  if (!process.isValid() || !user.isValid()) {
    return 0;
  }
  *processId = process.value();
  *userId = user.value();
  return 1;
}

BOOL ClaimInstanceName(PCSZ name, HWND window, ULONG command) {
  AssertMainThread("ClaimInstanceName");
  if (name == nullptr || !WinIsWindow(0, window) || !SessionBusConnected()) {
    return 0;
  }
  QDBusConnection bus = QDBusConnection::sessionBus();
  const QString service = TextFromBytes(name);
  // A claim replaces the one before it (tests make main windows anew). The
  // object of the last claim lives until the process ends, with the bus.
  static InstanceObject* object = nullptr;
  static QString claimed;
  if (object != nullptr) {
    bus.unregisterObject(ObjectPath(claimed));
    bus.unregisterService(claimed);
    delete object;
  }
  object = new InstanceObject(window, command);
  claimed = service;
  return bus.registerVirtualObject(ObjectPath(service), object) && bus.registerService(service);
}
