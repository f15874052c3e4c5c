/*
 * Looks at the environment first, then for the socket's file, and never opens a connection itself.
 */
#include "platform/desktop/session_bus.h"

#include <QFileInfo>
#include <QString>
#include <QtGlobal>

bool SessionBusAddressKnown() {
  if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
    return true;
  }
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  return !runtime.isEmpty() && QFileInfo(runtime + "/bus").exists();
}
