// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The one reading of bytes as characters and the one cut between them:
// valid UTF-8 read as such and anything else as Latin-1, and a cut that
// never leaves half a character.
#include "platform/text/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Both tests run a table through the text functions. A decode case is read into codes, encoded
// again code by code with Utf8Of and read once more, so decoder, encoder and IsValidUtf8 are held
// to each other as well as to the table. A cut case gives a text, a limit counted in bytes and
// what must be left of it.
struct DecodeCase {
  const char* name;
  std::string bytes;
  std::u32string codes;
};

TEST(DecodeText, ReadsValidUtf8AndAnythingElseAsLatin1) {
  const DecodeCase cases[] = {
      {"ASCII", "abc", U"abc"},
      {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
       U"\u00E9\u20AC\U0001F600"},
      {"Latin-1 byte", "caf\xE9", U"caf\u00E9"},
      {"one bad byte makes the whole text Latin-1", "\xC3\xA9\xFF", U"\u00C3\u00A9\u00FF"},
      {"overlong form", "\xC0\xAF", U"\u00C0\u00AF"},
      {"surrogate", "\xED\xA0\x80", U"\u00ED\u00A0\u0080"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", U"\u00F4\u0090\u0080\u0080"},
      {"sequence cut short", "a\xE2\x82", U"a\u00E2\u0082"},
      {"zero bytes kept", std::string("a\0b", 3), std::u32string(U"a\0b", 3)},
  };
  for (const DecodeCase& test : cases) {
    EXPECT_EQ(DecodeText(test.bytes), test.codes) << test.name;
    std::string again;
    // The bytes need not survive this round trip, only the codes: the lone byte E9 of the Latin-1
    // case decodes to U+00E9 and goes out again as the two bytes C3 A9.
    for (const char32_t code : test.codes) {
      again += Utf8Of(code);
    }
    EXPECT_TRUE(IsValidUtf8(again)) << test.name;
    EXPECT_EQ(DecodeText(again), test.codes) << test.name;
  }
}

struct CutCase {
  const char* name;
  std::string text;
  std::size_t limit;
  std::string cut;
};

TEST(CutAtCharacter, NeverSplitsAUtf8Character) {
  // Three bytes, so "ab" and this make five: limits 3 and 4 both fall inside the character, and
  // the cut must go back to 2.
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
    EXPECT_EQ(CutAtCharacter(test.text, test.limit), test.cut) << test.name;
  }
}

}  // namespace
