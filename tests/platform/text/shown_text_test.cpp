// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Text from outside as it is shown beside the windows: nothing in it can
// reach a terminal as a control sequence, pass for another line or turn
// what follows around, and 8-bit text from older peers reads as Latin-1
// without becoming a control character.
#include "platform/text/shown_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ShownCase {
  const char* title;
  std::string bytes;
  std::string kept;      // Shown with LineBreaks::Kept.
  std::string replaced;  // Shown with LineBreaks::Replaced.
};

void PrintTo(const ShownCase& value, std::ostream* out) {
  *out << value.title;
}

class ShownTextCases : public testing::TestWithParam<ShownCase> {};

TEST_P(ShownTextCases, ShowAsExpected) {
  EXPECT_EQ(ShownText(GetParam().bytes, LineBreaks::Kept), GetParam().kept);
  EXPECT_EQ(ShownText(GetParam().bytes, LineBreaks::Replaced), GetParam().replaced);
}

const ShownCase SHOWN_CASES[] = {
    {"Ascii", "Gone fishing", "Gone fishing", "Gone fishing"},
    {"MarkupStaysText", "<b>Away</b> &amp;", "<b>Away</b> &amp;", "<b>Away</b> &amp;"},
    {"CarriageReturnLineFeed", "Away\r\nBack at 3", "Away\nBack at 3", "Away??Back at 3"},
    {"LoneCarriageReturn", "Away\rBack", "Away\nBack", "Away?Back"},
    {"TwoReturnsOneFeed", "a\r\r\nb", "a\n\nb", "a???b"},
    {"Tab", "a\n\tb", "a\n?b", "a??b"},
    {"EscapeAndBell", "\x1B[2J\x1B]0;title\x07", "?[2J?]0;title?", "?[2J?]0;title?"},
    {"OtherControls", std::string("a\0b\x08\x7F", 5), "a?b??", "a?b??"},
    {"Utf8Kept", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\x9D",
     "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\x9D", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\x9D"},
    {"Utf8C1Control",
     "a\xC2\x9B"
     "2Jb",
     "a?2Jb", "a?2Jb"},
    {"Utf8NextLine",
     "a\xC2\x85"
     "b",
     "a?b", "a?b"},
    // U+202E turns "Sent" into "tneS" read backwards; U+202C ends it.
    {"RightToLeftOverride", "x\xE2\x80\xAEtneS\xE2\x80\xAC", "x?tneS?", "x?tneS?"},
    {"Embeddings",
     "\xE2\x80\xAA"
     "a\xE2\x80\xAB"
     "b\xE2\x80\xAD",
     "?a?b?", "?a?b?"},
    {"Isolates",
     "\xE2\x81\xA6"
     "a\xE2\x81\xA7"
     "b\xE2\x81\xA8"
     "c\xE2\x81\xA9",
     "?a?b?c?", "?a?b?c?"},
    {"LineAndParagraphSeparators",
     "a\xE2\x80\xA8"
     "b\xE2\x80\xA9"
     "c",
     "a?b?c", "a?b?c"},
    {"NeighboursOfTheBidirectionalControls", "\xE2\x80\xA7\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA",
     "\xE2\x80\xA7\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA",
     "\xE2\x80\xA7\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA"},
    {"Latin1", "caf\xE9", "caf\xC3\xA9", "caf\xC3\xA9"},
    // Not UTF-8, so read as Latin-1; 0x9B would be the C1 escape there.
    {"Latin1C1Control",
     "\x9B"
     "2J\xE9",
     "?2J\xC3\xA9", "?2J\xC3\xA9"},
    {"InvalidUtf8MakesTheWholeTextLatin1", "\xC3\xA9\r\n\xFF", "\xC3\x83\xC2\xA9\n\xC3\xBF",
     "\xC3\x83\xC2\xA9??\xC3\xBF"},
    {"OverlongIsNotUtf8", "\xC0\xAF", "\xC3\x80\xC2\xAF", "\xC3\x80\xC2\xAF"},
    {"SurrogateIsNotUtf8", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0?", "\xC3\xAD\xC2\xA0?"},
    {"AbovePlaneSixteenIsNotUtf8", "\xF4\x90\x80\x80", "\xC3\xB4???", "\xC3\xB4???"},
    {"CutSequenceIsNotUtf8", "ok\xE2\x82", "ok\xC3\xA2?", "ok\xC3\xA2?"},
    {"Empty", "", "", ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, ShownTextCases, testing::ValuesIn(SHOWN_CASES),
                         [](const testing::TestParamInfo<ShownCase>& info) {
                           return std::string(info.param.title);
                         });

TEST(ShownTextTest, WhatIsShownShowsAsItself) {
  for (const ShownCase& shown : SHOWN_CASES) {
    for (LineBreaks lineBreaks : {LineBreaks::Kept, LineBreaks::Replaced}) {
      const std::string once = ShownText(shown.bytes, lineBreaks);
      EXPECT_TRUE(IsValidUtf8(once)) << shown.title;
      EXPECT_EQ(ShownText(once, lineBreaks), once) << shown.title;
    }
  }
}

}  // namespace
