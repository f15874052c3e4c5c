// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The hand-over to a running copy on a private session bus: only an owner
// of the port's name that is a process of this user listening on the port
// is asked to come to the front; a name owned by anything else is told and
// the start goes on.
#include "shell/single_instance.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QThread>
#include <atomic>
#include <string>

#include "tests/shell/main_window_fixture.h"
#include "tests/shell/session_bus.h"
#include "tests/support/loopback.h"

namespace {

using shell_test::Bus;

// Owns a port's name and answers Activate, as a running copy does, without
// anything of a copy behind it.
class NameOwner : public QDBusVirtualObject {
 public:
  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.member() != "Activate") {
      return false;
    }
    ++activations;
    connection.send(message.createReply());
    return true;
  }
  std::atomic<int> activations = 0;
};

class SingleInstance : public shell_test::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    if (!Bus()->serving) {
      GTEST_SKIP() << "no dbus-daemon could be started";
    }
  }
  void TearDown() override {
    if (owned_) {
      QDBusConnection owner("name-owner");
      owner.unregisterService(QString::fromStdString(InstanceBusName(port_)));
      owner.unregisterObject(Path());
      QDBusConnection::disconnectFromBus("name-owner");
      ownerThread_.quit();
      ownerThread_.wait();
    }
    if (listening_ >= 0) {
      close(listening_);
    }
    MainWindowTest::TearDown();
  }

  QString Path() const { return "/org/jotnet2/Jotnet2/Port" + QString::number(port_); }

  // The owner answers on a thread of its own, as another process would
  // while this one waits for the answer.
  void OwnTheName() {
    ownerThread_.start();
    owner_.moveToThread(&ownerThread_);
    QDBusConnection owner =
        QDBusConnection::connectToBus(QString::fromStdString(Bus()->address), "name-owner");
    ASSERT_TRUE(owner.registerVirtualObject(Path(), &owner_));
    ASSERT_TRUE(owner.registerService(QString::fromStdString(InstanceBusName(port_))));
    owned_ = true;
  }

  void ListenOnThePort() {
    listening_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int reuse = 1;
    setsockopt(listening_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    const sockaddr_in address = LoopbackSocketAddress(port_);
    ASSERT_EQ(bind(listening_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listening_, 1), 0);
  }

  ReservedPort reserved_;
  const int port_ = reserved_.Number();
  QThread ownerThread_;
  NameOwner owner_;
  bool owned_ = false;
  int listening_ = -1;
};

TEST_F(SingleInstance, HandsOverOnlyToAnOwnerOfThisUserThatListensOnThePort) {
  EXPECT_FALSE(HandOverToRunningCopy(port_)) << "nobody owns the name";

  OwnTheName();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(HandOverToRunningCopy(port_)) << "the owner does not listen on the port";
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_EQ(owner_.activations, 0) << "a stale owner is not asked to come to the front";
  EXPECT_EQ(
      told,
      StaleOwnerText(port_, static_cast<ULONG>(getpid()), static_cast<ULONG>(getuid())) + "\n");
  EXPECT_NE(told.find("a stale or foreign owner"), std::string::npos);

  ListenOnThePort();
  testing::internal::CaptureStderr();
  EXPECT_TRUE(HandOverToRunningCopy(port_));
  EXPECT_NE(
      testing::internal::GetCapturedStderr().find("already runs on port " + std::to_string(port_)),
      std::string::npos);
  EXPECT_EQ(owner_.activations, 1);
}

}  // namespace
