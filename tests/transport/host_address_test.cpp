// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Host texts turned into addresses, as the send workers and the reply
// windows both take them.
#include "transport/host_address.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netdb.h>
#include <sys/socket.h>

#include <string>

namespace {

// The first IPv4 address the system's resolver gives for name; false when
// it gives none. A minimal system without a hosts file does not know even
// "localhost", so what a name resolves to is taken from the system itself.
bool SystemAddressOf(const char* name, ULONG* address) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  addrinfo* found = nullptr;
  if (getaddrinfo(name, nullptr, &hints, &found) != 0 || found == nullptr) {
    return false;
  }
  *address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
  freeaddrinfo(found);
  return true;
}

TEST(HostAddress, ReadsEveryAddressFormAndTheAllOnesAddressAsAnAddress) {
  struct Case {
    std::string host;
    ULONG address;  // Host byte order.
  } cases[] = {
      {"127.0.0.1", 0x7F000001},
      {"10.0.0.7", 0x0A000007},
      {"255.255.255.255", 0xFFFFFFFF},
      {"0.0.0.0", 0},
      // The shortened, hexadecimal and octal forms that inet_addr reads.
      {"127.1", 0x7F000001},
      {"127.0.1", 0x7F000001},
      {"2130706433", 0x7F000001},
      {"0x7f000001", 0x7F000001},
      {"0x7f.0.0.0x1", 0x7F000001},
      {"0177.0.0.01", 0x7F000001},
  };
  for (const Case& c : cases) {
    ULONG address = 0x12345678;
    EXPECT_TRUE(ResolveHostAddress(c.host, &address)) << c.host;
    EXPECT_EQ(address, htonl(c.address)) << c.host;
    address = 0x12345678;
    EXPECT_TRUE(ReadDottedAddress(c.host, &address)) << c.host;
    EXPECT_EQ(address, htonl(c.address)) << c.host;
  }
}

// The dotted reading alone takes what inet_addr takes, a blank and what
// follows it included, and refuses every name without asking the resolver.
TEST(HostAddress, TheDottedReadingRefusesEveryNameWithoutTheResolver) {
  using namespace std::string_literals;
  ULONG address = 0x12345678;
  EXPECT_TRUE(ReadDottedAddress("10.0.0.7 6711", &address));
  EXPECT_EQ(address, htonl(0x0A000007));
  for (const std::string& host : {"localhost"s, "pc1"s, ""s, "127.0.0.1\0junk"s, " 10.0.0.7"s,
                                  "10.0.0.7x"s, "10.0.0.256"s, "1.2.3.4.5"s}) {
    address = 0x12345678;
    EXPECT_FALSE(ReadDottedAddress(host, &address)) << host;
    EXPECT_EQ(address, UNRESOLVED_ADDRESS) << host;
  }
}

TEST(HostAddress, LooksUpANameThatIsNoAddress) {
  ULONG expected = UNRESOLVED_ADDRESS;
  const bool known = SystemAddressOf("localhost", &expected);
  ULONG address = 0x12345678;
  EXPECT_EQ(ResolveHostAddress("localhost", &address), known);
  EXPECT_EQ(address, expected);
}

TEST(HostAddress, GivesAllOnesAndFalseForAHostItCannotResolve) {
  using namespace std::string_literals;
  // None of these reaches a name server: an empty text and one holding a
  // zero byte are refused at once, and no resolver sends a query for a
  // name whose label is longer than 63 bytes.
  const std::string overlongLabel = std::string(64, 'a') + ".invalid";
  for (const std::string& host : {""s, "127.0.0.1\0junk"s, overlongLabel}) {
    ULONG address = 0x12345678;
    EXPECT_FALSE(ResolveHostAddress(host, &address)) << host;
    EXPECT_EQ(address, UNRESOLVED_ADDRESS) << host;
  }
}

}  // namespace
