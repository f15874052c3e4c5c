// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A session bus of the test process's own (a dbus-daemon on a private
// socket, named in DBUS_SESSION_BUS_ADDRESS) with a recording notification
// server on it, for the tests of what the program tells the desktop.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace shell_test {

inline constexpr const char* NOTIFICATIONS_PATH = "/org/freedesktop/Notifications";
inline constexpr const char* NOTIFICATIONS_INTERFACE = "org.freedesktop.Notifications";

struct Shown {
  std::string summary;
  std::string body;
  uint id;
};

// Stands in for the desktop's notification server: answers Notify with a
// new id and keeps what it was asked to show.
class RecordingServer : public QDBusVirtualObject {
 public:
  QString introspect(const QString&) const override { return {}; }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.member() != "Notify" || message.arguments().size() != 8) {
      return false;
    }
    uint id;
    {
      std::lock_guard guard(lock_);
      id = static_cast<uint>(shown_.size()) + 1;
      shown_.push_back({message.arguments()[3].toString().toStdString(),
                        message.arguments()[4].toString().toStdString(), id});
    }
    connection.send(message.createReply(QVariant::fromValue(id)));
    return true;
  }

  std::vector<Shown> Recorded() const {
    std::lock_guard guard(lock_);
    return shown_;
  }

 private:
  mutable std::mutex lock_;
  std::vector<Shown> shown_;
};

// One session bus for the whole test process: QtDBus connects to the
// session bus once per process and keeps that connection.
struct SessionBus {
  std::string dir;
  long pid = 0;
  std::string address;
  RecordingServer server;
  bool serving = false;

  SessionBus() {
    char folder[] = "/tmp/jotnet-bus-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
      return;
    }
    dir = folder;
    address = "unix:path=" + dir + "/bus";
    const std::string command =
        "dbus-daemon --session --fork --print-pid=1 --address=" + address + " 2>/dev/null";
    FILE* daemon = popen(command.c_str(), "r");
    if (daemon == nullptr) {
      return;
    }
    if (std::fscanf(daemon, "%ld", &pid) != 1) {
      pid = 0;
    }
    pclose(daemon);
    if (pid <= 0) {
      return;
    }
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    QDBusConnection recorder =
        QDBusConnection::connectToBus(QString::fromStdString(address), "recorder");
    serving = recorder.isConnected() &&
              recorder.registerVirtualObject(NOTIFICATIONS_PATH, &server) &&
              recorder.registerService(NOTIFICATIONS_INTERFACE);
  }

  // At the end of the process, when the connections go with it.
  ~SessionBus() {
    if (pid > 0) {
      kill(static_cast<pid_t>(pid), SIGTERM);
    }
    if (!dir.empty()) {
      std::remove((dir + "/bus").c_str());
      rmdir(dir.c_str());
    }
  }

  // Sends the signal a server sends when the user activates notification id.
  void Activate(uint id) {
    QDBusMessage signal =
        QDBusMessage::createSignal(NOTIFICATIONS_PATH, NOTIFICATIONS_INTERFACE, "ActionInvoked");
    signal << id << QString("default");
    QDBusConnection("recorder").send(signal);
  }
};

inline SessionBus* Bus() {
  static SessionBus bus;
  return &bus;
}

}  // namespace shell_test
