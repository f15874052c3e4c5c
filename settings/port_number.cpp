// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Reading a port text.
#include "settings/port_number.h"

#include <cstddef>

namespace {

// A Digits text longer than this is refused, leading zeros or not.
constexpr std::size_t PORT_DIGITS_LIMIT = 5;

bool IsDigit(char letter) {
  return letter >= '0' && letter <= '9';
}

// White space as atoi skips it in the C locale.
bool IsWhiteSpace(char letter) {
  return letter == ' ' || (letter >= '\t' && letter <= '\r');
}

}  // namespace

bool IsPortNumber(long long value) {
  return value >= LOWEST_PORT && value <= HIGHEST_PORT;
}

unsigned short ParsePort(std::string_view text, PortSyntax syntax) {
  std::size_t at = 0;
  bool negative = false;
  if (syntax == PortSyntax::LeadingNumber) {
    while (at < text.size() && IsWhiteSpace(text[at])) {
      ++at;
    }
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
      negative = text[at] == '-';
      ++at;
    }
  }
  const std::size_t first = at;
  // Growth stops past the highest port, so that no length of digits can
  // overflow into a port.
  long long value = 0;
  for (; at < text.size() && IsDigit(text[at]); ++at) {
    if (value <= HIGHEST_PORT) {
      value = value * 10 + (text[at] - '0');
    }
  }
  if (syntax == PortSyntax::Digits &&
      (at == first || at != text.size() || at > PORT_DIGITS_LIMIT)) {
    return 0;
  }
  if (negative) {
    value = -value;
  }
  return IsPortNumber(value) ? static_cast<unsigned short>(value) : 0;
}
