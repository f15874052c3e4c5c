// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Copies of the program on the two hosts of a HostPair, each beside its
// host's own bus and Avahi daemon: what the tests of copies that find each
// other on the network share.
#pragma once

#include <optional>
#include <string>

#include "tests/support/harness/wait.h"
#include "tests/user/avahi_host.h"
#include "tests/user/host_pair.h"
#include "tests/user/user_program.h"

namespace user_test {

// Why two hosts with Avahi daemons cannot be made here, or nullopt.
inline std::optional<std::string> TwoAvahiHostsUnavailable() {
  for (const auto& reason :
       {HostPair::Unavailable(), HostPair::HostsFilesUnavailable(), AvahiHost::Unavailable()}) {
    if (reason) {
      return reason;
    }
  }
  return std::nullopt;
}

// Starts copy on host side of hosts under the user name myName, with its
// debug log on and the host's system bus, and waits until it listens on
// port. Settings that a test needs besides are written before.
inline bool StartCopyOnHost(UserProgram& copy, const HostPair& hosts, int side,
                            const AvahiHost& avahi, const char* myName, int port) {
  copy.WriteSetting("MyName", myName);
  copy.WriteSetting("DebugLog", "Yes");
  return copy.Start({.networkNamespace = hosts.NamespacePath(side),
                     .hostsFile = hosts.HostsFile(side),
                     .systemBus = avahi.BusAddress()}) &&
         WaitUntil([&] { return copy.Listening(port); });
}

}  // namespace user_test
