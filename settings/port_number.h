// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What a TCP port is, and the one reading of a port text that every part
// of the program takes a port from: the listening port at start-up, the
// sender's option, a request's port field and an address-book entry's port.
//
// It lives here rather than beside the transport because start-up reads
// its port in settings/, which the transport builds on; every other reader
// builds on settings/ too.
#pragma once

#include <string_view>

// The range of TCP ports a note can go to or be listened for on.
constexpr int LOWEST_PORT = 1;
constexpr int HIGHEST_PORT = 65535;

// Whether value is a port: LOWEST_PORT to HIGHEST_PORT.
bool IsPortNumber(long long value);

// How much of a text a port is read from.
enum class PortSyntax {
  // The whole text, one to five decimal digits and nothing else: no blank,
  // no sign ("00080" is 80). What a user gives as a port.
  Digits,
  // As atoi reads a number: leading white space, an optional sign, then
  // the digits up to the first other character (" 80x" is 80). What the
  // stored "Socket" setting and a request's port field have always been
  // read with.
  LeadingNumber,
};

// The port that text names in that syntax, or 0 when it names none: a text
// not of the syntax, or a number outside LOWEST_PORT to HIGHEST_PORT,
// however large (never cut to 16 bits: 99999 is no port, not 34463).
unsigned short ParsePort(std::string_view text, PortSyntax syntax);
