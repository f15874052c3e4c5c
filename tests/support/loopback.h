// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Loopback addresses and ports of the tests' own, for the tests and
// benchmarks that talk to the program over TCP. Header-only, so that any
// test or benchmark program can use it.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

// 127.0.0.1 at port.
inline sockaddr_in LoopbackSocketAddress(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// A loopback port of the holder's own for as long as it lives. A socket
// bound to the port (with SO_REUSEADDR, never listening) keeps the system
// from handing it to any other socket, a connect's or another test's,
// while a listener that sets SO_REUSEADDR itself, as the receive listener
// does, can still bind and listen on it. Until such a listener comes, a
// connect to the port is refused, so it serves as a closed port as well.
// The port is what the system gave a bind to port 0: no port is probed and
// bound later.
class ReservedPort {
 public:
  ReservedPort() {
    socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int reuse = 1;
    ::setsockopt(socket_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in address = LoopbackSocketAddress(0);
    socklen_t length = sizeof address;
    if (::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
      number_ = ntohs(address.sin_port);
    }
  }
  ~ReservedPort() {
    if (socket_ >= 0) {
      ::close(socket_);
    }
  }
  ReservedPort(const ReservedPort&) = delete;
  ReservedPort& operator=(const ReservedPort&) = delete;

  // The port; 0 when the system gave none.
  int Number() const { return number_; }

 private:
  int socket_ = -1;
  int number_ = 0;
};
