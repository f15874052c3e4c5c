// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The two name forms and the order of display names.
#include "settings/name_forms.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Tables of literal inputs drive the two name conversions and the display name comparison, and a
// failing row prints its input. One conversion moves the text after the last blank to the front,
// and the other turns it back at the last comma. A further test chains the two to show that names
// without a comma come back unchanged.
struct FormCase {
  const char* text;
  const char* converted;
};

TEST(NameForms, LastNameFirstTurnsAtTheLastBlank) {
  const FormCase cases[] = {
      {"John Quincy Adams", "Adams, John Quincy"},
      {"Cher", "Cher"},
      {"John ", ", John"},
      {"", ""},
      {" Smith", "Smith, "},
      {"Anne-Marie\tLee", "Anne-Marie\tLee"},
  };
  for (const FormCase& test : cases) {
    EXPECT_EQ(ToLastNameFirst(test.text), test.converted) << '"' << test.text << '"';
  }
}

TEST(NameForms, FirstNameFirstTurnsAtTheLastCommaDroppingOneCharacter) {
  const FormCase cases[] = {
      {"Adams, John Quincy", "John Quincy Adams"},
      {"Cher", "Cher"},
      {"Smith,", " Smith"},
      {"Smith,x", " Smith"},
      {"Smith,xy", "y Smith"},
      {"Lee, Ann, Jr", "Jr Lee, Ann"},
      {", John", "John "},
  };
  for (const FormCase& test : cases) {
    EXPECT_EQ(ToFirstNameFirst(test.text), test.converted) << '"' << test.text << '"';
  }
}

// "John " becomes ", John"; the way back drops the blank after the comma, puts "John" first and
// appends a blank plus the empty front part, so the trailing blank returns.
TEST(NameForms, ANameWithoutACommaSurvivesTheRoundTrip) {
  for (const char* name : {"John Quincy Adams", "Cher", "John ", " ", "", "a  b"}) {
    EXPECT_EQ(ToFirstNameFirst(ToLastNameFirst(name)), name) << '"' << name << '"';
  }
}

struct OrderCase {
  const char* a;
  const char* b;
  int sign;
};

TEST(CompareDisplayNames, BytesAsUnsignedValuesCaseSensitive) {
  const OrderCase cases[] = {
      {"Zed", "adams", -1}, {"Bob", "Zed", -1},   {"Bob", "Bobby", -1},
      {"Bobby", "Bob", 1},  {"Ann", "Ann", 0},    {"", "", 0},
      {"", "a", -1},        {"\xC3\xA9", "z", 1}, {"a\xFF", "a\x01", 1},
  };
  for (const OrderCase& test : cases) {
    const int result = CompareDisplayNames(test.a, test.b);
    // Reduces the result to -1, 0 or 1, because its size varies with the bytes compared.
    EXPECT_EQ((result > 0) - (result < 0), test.sign) << test.a << " / " << test.b;
  }
  // The value is the difference of the first two bytes that differ, here -2.
  EXPECT_EQ(CompareDisplayNames("Bob", "Bod"), 'b' - 'd');
}

}  // namespace
