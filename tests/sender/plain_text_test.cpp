// Peer text printed as plain text: nothing in it can reach the terminal as
// a control sequence, and 8-bit text from older peers reads as Latin-1.
#include "sender/plain_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct PlainCase {
  const char* title;
  std::string bytes;
  std::string printed;
};

// gtest finds this by the argument's type and prints the title for a failing case, rather than a
// dump of the struct's raw bytes.
void PrintTo(const PlainCase& value, std::ostream* out) {
  *out << value.title;
}

class PlainTextCases : public testing::TestWithParam<PlainCase> {};

TEST_P(PlainTextCases, PrintAsExpected) {
  EXPECT_EQ(PlainText(GetParam().bytes), GetParam().printed);
}

// A sequence that is not valid UTF-8 is read byte by byte as Latin-1. The surrogate ED A0 80
// becomes U+00ED (C3 AD), U+00A0 (C2 A0) and, as 80 is a C1 control, a question mark. Literals are
// broken after a hex escape where the next character is itself a hex digit, which the escape would
// otherwise take in.
const PlainCase PLAIN_CASES[] = {
    {"Ascii", "Gone fishing", "Gone fishing"},
    {"MarkupStaysText", "<b>Away</b> &amp;", "<b>Away</b> &amp;"},
    {"CarriageReturnLineFeed", "Away\r\nBack at 3", "Away\nBack at 3"},
    {"LoneCarriageReturn", "Away\rBack", "Away\nBack"},
    {"TwoReturnsOneFeed", "a\r\r\nb", "a\n\nb"},
    {"LineFeedAndTab", "a\n\tb", "a\n\tb"},
    {"EscapeSequence", "\x1B[2J\x1B]0;title\x07", "?[2J?]0;title?"},
    {"OtherControls", std::string("a\0b\x08\x7F", 5), "a?b??"},
    {"Utf8Kept", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\x9D",
     "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\x9D"},
    {"Utf8C1Control",
     "a\xC2\x9B"
     "2Jb",
     "a?2Jb"},
    {"Latin1", "caf\xE9", "caf\xC3\xA9"},
    {"Latin1C1Control",
     "\x9B"
     "2J\xE9",
     "?2J\xC3\xA9"},
    {"OverlongIsNotUtf8", "\xC0\xAF", "\xC3\x80\xC2\xAF"},
    {"SurrogateIsNotUtf8", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0?"},
    {"CutSequenceIsNotUtf8", "ok\xE2\x82", "ok\xC3\xA2?"},
    {"Empty", "", ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, PlainTextCases, testing::ValuesIn(PLAIN_CASES),
                         [](const testing::TestParamInfo<PlainCase>& info) {
                           return std::string(info.param.title);
                         });

}  // namespace
