// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Host texts to addresses, through the socket layer's own parsers.
#include "transport/host_address.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <string>

namespace {

// The first IPv4 address the system's resolver gives for name.
bool LookUpName(const std::string& name, ULONG* address) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
    return false;
  }
  *address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
  freeaddrinfo(found);
  return true;
}

// A zero byte would end the text early for the parsers; such a text, and
// an empty one, names no host.
bool CanNameAHost(std::string_view host) {
  return !host.empty() && host.find('\0') == std::string_view::npos;
}

}  // namespace

bool ReadDottedAddress(std::string_view host, ULONG* address) {
  *address = UNRESOLVED_ADDRESS;
  if (!CanNameAHost(host)) {
    return false;
  }
  const std::string text(host);
  // inet_aton reads every form inet_addr reads, but reports a failure
  // apart from the address, so 255.255.255.255 stays an address.
  in_addr dotted{};
  if (inet_aton(text.c_str(), &dotted) == 0) {
    return false;
  }
  *address = dotted.s_addr;
  return true;
}

bool ResolveHostAddress(std::string_view host, ULONG* address) {
  if (ReadDottedAddress(host, address)) {
    return true;
  }
  return CanNameAHost(host) && LookUpName(std::string(host), address);
}
