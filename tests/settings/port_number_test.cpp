// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Port texts in the two syntaxes the program reads them in: what each
// accepts and what it refuses.
#include "settings/port_number.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct PortCase {
  std::string text;
  unsigned short digits;         // PortSyntax::Digits.
  unsigned short leadingNumber;  // PortSyntax::LeadingNumber.
};

TEST(ParsePort, ReadsEachSyntaxAndRefusesWhatIsNoPort) {
  const PortCase cases[] = {
      // The range, in both.
      {"1", 1, 1},
      {"6711", 6711, 6711},
      {"65535", 65535, 65535},
      {"0", 0, 0},
      {"65536", 0, 0},
      {"99999", 0, 0},
      {"4294973007", 0, 0},  // 6711 + 2^32: never cut into a port.
      {"99999999999999999999", 0, 0},
      // Leading zeros: five digits at most in the whole text.
      {"00080", 80, 80},
      {"000080", 0, 80},
      // What only the atoi reading accepts.
      {" 80", 0, 80},
      {"\t\n80", 0, 80},
      {"+80", 0, 80},
      {"80x", 0, 80},
      {"80 ", 0, 80},
      {std::string("6711\0009", 6), 0, 6711},  // Read up to a zero byte.
      // What neither accepts.
      {"", 0, 0},
      {" ", 0, 0},
      {"-1", 0, 0},
      {"-6711", 0, 0},
      {"- 5", 0, 0},
      {"+-5", 0, 0},
      {"x80", 0, 0},
      {"0x50", 0, 0},
  };
  for (const PortCase& c : cases) {
    EXPECT_EQ(ParsePort(c.text, PortSyntax::Digits), c.digits) << '"' << c.text << '"';
    EXPECT_EQ(ParsePort(c.text, PortSyntax::LeadingNumber), c.leadingNumber)
        << '"' << c.text << '"';
  }
}

}  // namespace
