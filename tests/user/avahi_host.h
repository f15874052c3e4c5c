// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A private system bus and an Avahi daemon inside a network namespace of
// the test's, so that copies in two namespaces find each other by DNS-SD
// without touching the machine's own bus or daemon. Both daemons are
// children of the test that die with it (and are ended when this goes),
// their files in a folder of their own; the daemon's /run is a folder of
// its own too, in a mount namespace of its own.
//
// Needs root and the dbus-daemon and avahi-daemon programs; where they are
// missing the test is to say so and be skipped.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace user_test {

class AvahiHost {
 public:
  AvahiHost() = default;
  ~AvahiHost();
  AvahiHost(const AvahiHost&) = delete;
  AvahiHost& operator=(const AvahiHost&) = delete;

  // Why the daemons cannot be started here, or nullopt when they can.
  static std::optional<std::string> Unavailable();

  // Starts the bus and the daemon in the network namespace (a path such as
  // /proc/PID/ns/net), announcing host name on the namespace's links;
  // returns once the daemon is up, false with the reason in problem.
  bool Start(const std::string& networkNamespace, const std::string& hostName,
             std::string* problem) {
    return StartBus(networkNamespace, problem) && StartDaemon(networkNamespace, hostName, problem);
  }
  // The two halves of Start: a bus without a daemon on it, then the daemon.
  bool StartBus(const std::string& networkNamespace, std::string* problem);
  bool StartDaemon(const std::string& networkNamespace, const std::string& hostName,
                   std::string* problem);

  // The address of the private system bus, for DBUS_SYSTEM_BUS_ADDRESS.
  std::string BusAddress() const;
  // What the daemon wrote.
  std::string Log() const;

 private:
  pid_t StartChild(const std::string& networkNamespace, bool ownRun,
                   const std::vector<std::string>& command) const;

  std::string folder_;
  pid_t bus_ = 0;
  pid_t daemon_ = 0;
};

}  // namespace user_test
