// The two name forms, the order of display names and the cut of a text to
// a field's limit.
#include "settings/name_forms.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct FormCase {
  const char* text;
  const char* converted;
};

// The word after the last blank moves to the front with ", " behind it, and that blank is dropped.
// A blank at the end leaves an empty last name, so "John " becomes ", John", and one at the start
// gives "Smith, ". A tab does not count as a blank.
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

// The text behind the last comma goes first, then a blank, then the text before the comma. The one
// character dropped after the comma may be anything: "Smith,xy" loses the x and gives "y Smith",
// while "Smith," has none to lose.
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

// With a comma the trip fails: "Lee, Ann" turns into "Ann, Lee," and comes back as " Ann, Lee".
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

// Signed bytes would turn two rows around: 0xC3 is 195 and sorts after "z" at 122, but as a signed
// char it would be negative.
TEST(CompareDisplayNames, BytesAsUnsignedValuesCaseSensitive) {
  const OrderCase cases[] = {
      {"Zed", "adams", -1}, {"Bob", "Zed", -1},   {"Bob", "Bobby", -1},
      {"Bobby", "Bob", 1},  {"Ann", "Ann", 0},    {"", "", 0},
      {"", "a", -1},        {"\xC3\xA9", "z", 1}, {"a\xFF", "a\x01", 1},
  };
  for (const OrderCase& test : cases) {
    const int result = CompareDisplayNames(test.a, test.b);
    EXPECT_EQ((result > 0) - (result < 0), test.sign) << test.a << " / " << test.b;
  }
  // Beyond the sign, the result is the difference of the first bytes that differ, here -2.
  EXPECT_EQ(CompareDisplayNames("Bob", "Bod"), 'b' - 'd');
}

struct CutCase {
  const char* name;
  std::string text;
  std::size_t limit;
  std::string cut;
};

// The limit counts bytes. "ab" and the euro sign make five, so a limit of 4 would keep two of its
// three bytes and the cut moves back to "ab".
TEST(CutText, NeverSplitsAUtf8Character) {
  const std::string euro = "\xE2\x82\xAC";
  const CutCase cases[] = {
      {"short text unchanged", "abc", 5, "abc"},
      {"plain bytes", "abcdef", 4, "abcd"},
      {"two-byte character at the cut goes", "abc\xC3\xA9", 4, "abc"},
      {"two-byte character before the cut stays", "ab\xC3\xA9z", 4, "ab\xC3\xA9"},
      {"three-byte character cut after one byte", "ab" + euro, 3, "ab"},
      {"three-byte character cut after two bytes", "ab" + euro, 4, "ab"},
      {"Latin-1 text is cut at the byte", "caf\xE9s\xE9", 5, "caf\xE9s"},
      {"a lead byte without its continuation", "ab\xE2zz", 3, "ab\xE2"},
      {"continuation bytes alone", "\x80\x80\x80\x80\x80", 2, "\x80\x80"},
      {"limit zero", "abc", 0, ""},
  };
  for (const CutCase& test : cases) {
    EXPECT_EQ(CutText(test.text, test.limit), test.cut) << test.name;
  }
}

}  // namespace
