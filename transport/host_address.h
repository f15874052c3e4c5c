// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Turning a host text into an IPv4 address: the one rule of what a dotted
// address is, by which a send worker finds its recipient, a received-note
// window its sender and the Names page an address to name.
#pragma once

#include <string_view>

#include "platform/types.h"

// What an unresolvable host stands for, and the value ST_HOST_NOT_FOUND
// carries: the all-ones address, shown as 255.255.255.255.
constexpr ULONG UNRESOLVED_ADDRESS = 0xFFFFFFFF;

// The address (network byte order) a host text writes out, into *address:
// any form inet_addr reads ("10.0.0.7", "127.1", "0x7f000001", and as
// inet_addr does, a blank and anything after it). A dotted
// 255.255.255.255 is an address like any other, not a failure. False, with
// *address set to UNRESOLVED_ADDRESS, for any other text, an empty one, or
// one holding a zero byte. Never asks the resolver, so any thread may call
// it.
bool ReadDottedAddress(std::string_view host, ULONG* address);

// The address (network byte order) of host into *address: the text itself
// when ReadDottedAddress reads it, else the first IPv4 address the name
// resolves to. False, with *address set to UNRESOLVED_ADDRESS, when the
// text is neither. May block on the system's resolver: never on the window
// thread.
bool ResolveHostAddress(std::string_view host, ULONG* address);
