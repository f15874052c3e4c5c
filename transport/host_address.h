// Turning a host text into an IPv4 address: the one rule by which a send
// worker finds its recipient and a received-note window its sender.
#pragma once

#include <string_view>

#include "platform/types.h"

// What an unresolvable host stands for, and the value ST_HOST_NOT_FOUND
// carries: the all-ones address, shown as 255.255.255.255.
constexpr ULONG UNRESOLVED_ADDRESS = 0xFFFFFFFF;

// The address (network byte order) of host into *address: the text itself
// when it is an address in any form inet_addr reads ("10.0.0.7", "127.1",
// "0x7f000001"), else the first IPv4 address the name resolves to. A
// dotted 255.255.255.255 is an address like any other, not a failure.
// False, with *address set to UNRESOLVED_ADDRESS, when the text is neither.
// May block on the system's resolver.
bool ResolveHostAddress(std::string_view host, ULONG* address);
