// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The parsing of what arrives in a NoteRecord: the note message of a
// received note and the information lines of an automatic reply.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "windows/auto_reply.h"
#include "windows/received_note.h"

namespace {

// One row of the message table: the bytes that arrive and the two texts that must come out. A
// message is four characters of name length, the name, a second four-character field and then the
// note. Since 0 in room selects the computed size, a row cannot ask for a room of zero bytes.
struct NoteMessageCase {
  const char* label;
  std::string message;
  std::size_t room;  // 0: the message and its zero byte.
  std::string name;
  std::string note;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Without it a failing row is printed as a dump of its raw bytes.
void PrintTo(const NoteMessageCase& c, std::ostream* os) {
  *os << c.label;
}

class NoteMessageSplit : public testing::TestWithParam<NoteMessageCase> {};

TEST_P(NoteMessageSplit, GivesNameAndNoteWithinTheRecord) {
  const NoteMessageCase& c = GetParam();
  // The record's text as the listener leaves it: the bytes and a zero, with
  // a guard byte after it that must never be read into the texts.
  std::string text = c.message + '\0' + "GUARD";
  // The computed room counts the terminating zero, so an empty message still has a room of 1 and
  // GUARD always lies outside it. A row with its own room ends the reading earlier, inside the
  // message.
  const std::size_t room = c.room != 0 ? c.room : c.message.size() + 1;
  std::string name;
  std::string note;
  SplitNoteMessage(text.data(), room, &name, &note);
  EXPECT_EQ(name, c.name);
  EXPECT_EQ(note, c.note);
}

// With a room of 12, "0003Bob0005Hello" is read as 4 + 3 + 4 bytes, which leaves one byte for the
// note: "H". The 600-byte name is cut to 511 characters, yet the note is still looked for at 4 +
// 600 + 4 = 608, after the full name. The row with a zero byte passes its length, 14, because a
// std::string built from the bare literal would stop at that zero.
INSTANTIATE_TEST_SUITE_P(
    Messages, NoteMessageSplit,
    testing::Values(
        NoteMessageCase{"plain", "0003Bob0005Hello", 0, "Bob", "Hello"},
        NoteMessageCase{"empty name", "00000002Hi", 0, "", "Hi"},
        NoteMessageCase{"no bytes at all", "", 0, "", ""},
        NoteMessageCase{"not a number counts as 0", "abcdXXXXnote", 0, "", "note"},
        NoteMessageCase{"negative counts as 0", "-003XXXXnote", 0, "", "note"},
        NoteMessageCase{"second length field is not read", "0003Bob9999Hi", 0, "Bob", "Hi"},
        NoteMessageCase{"name past the end", "0050Bob", 0, "Bob", ""},
        NoteMessageCase{"note keeps line breaks", "0001A0004a\r\nb", 0, "A", "a\r\nb"},
        NoteMessageCase{"zero byte ends the note", std::string("0001A0004ab\0cd", 14), 0, "A",
                        "ab"},
        NoteMessageCase{"room shorter than the message", "0003Bob0005Hello", 12, "Bob", "H"},
        NoteMessageCase{"name cut at the buffer, note after the full name",
                        "0600" + std::string(600, 'n') + "0002Hi", 0, std::string(511, 'n'), "Hi"}),
    [](const testing::TestParamInfo<NoteMessageCase>& info) {
      std::string name;
      for (char c : std::string(info.param.label)) {
        // A googletest name may hold only letters, digits and underscores, so "empty name" becomes
        // "empty_name". Labels that differ only in punctuation would collide, and names must be
        // unique within the suite. The cast is needed because isalnum is undefined for negative
        // char values.
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      }
      return name;
    });

// The initializers are positional: the time comes before the version here, although the answers in
// the table carry the version line first.
struct AutoReplyCase {
  const char* label;
  std::string answer;
  std::string replyText;
  // A null pointer and an empty string differ: null expects the flag to be false, "" would expect
  // a line that was sent with an empty value.
  const char* receivedBy;  // nullptr: not sent.
  const char* receivedAt;
  const char* version;
  std::string infoLog;
};

void PrintTo(const AutoReplyCase& c, std::ostream* os) {
  *os << c.label;
}

class AutoReplyParse : public testing::TestWithParam<AutoReplyCase> {};

TEST_P(AutoReplyParse, SplitsReplyTextAndInformation) {
  const AutoReplyCase& c = GetParam();
  const AutoReply reply = ParseAutoReply(c.answer);
  EXPECT_EQ(reply.replyText, c.replyText);
  EXPECT_EQ(reply.hasReceivedBy, c.receivedBy != nullptr);
  EXPECT_EQ(reply.hasReceivedAt, c.receivedAt != nullptr);
  EXPECT_EQ(reply.hasVersion, c.version != nullptr);
  // A line that was not sent must also leave its text empty, not just its flag false. The choice
  // of "" also keeps a null pointer out of the string comparison.
  EXPECT_EQ(reply.receivedBy, c.receivedBy != nullptr ? c.receivedBy : "");
  EXPECT_EQ(reply.receivedAt, c.receivedAt != nullptr ? c.receivedAt : "");
  EXPECT_EQ(reply.jotnetVersion, c.version != nullptr ? c.version : "");
  EXPECT_EQ(reply.infoLog, c.infoLog);
}

const std::string MARKER = "\xE1\n";
// Kept at namespace scope because the table stores its c_str() in a plain pointer; the characters
// of a temporary string would be gone before the test ran.
const std::string CUT_VALUE(INFO_PART_LONGEST, 'v');

// A line becomes "label = value" in the log with the label's own trailing space kept, hence the
// two spaces in "Received by :  = Ann". In the malformed row the time line is well formed but
// follows the broken version line, so it is neither stored nor logged. In the UTF-8 row the first
// 0xE1 has no line feed after it, so the search must go on to the real marker.
INSTANTIATE_TEST_SUITE_P(
    Answers, AutoReplyParse,
    testing::Values(
        AutoReplyCase{"no marker", "Gone fishing", "Gone fishing", nullptr, nullptr, nullptr, ""},
        AutoReplyCase{"all three lines",
                      "Back soon" + MARKER +
                          "[Received by : ][Ann]\n[Jotnet Version : ][OS/2 1.12]\n"
                          "[At Local Time : ][10:15:00]",
                      "Back soon", "Ann", "10:15:00", "OS/2 1.12",
                      "Received by :  = Ann\r\nJotnet Version :  = OS/2 1.12\r\n"
                      "At Local Time :  = 10:15:00\r\n"},
        AutoReplyCase{"only the time", MARKER + "[At Local Time : ][07:00:01]", "", nullptr,
                      "07:00:01", nullptr, "At Local Time :  = 07:00:01\r\n"},
        AutoReplyCase{"malformed line ends the reading",
                      "Hi" + MARKER + "[Received by : ][Ann]\n[Jotnet Version : OS/2\n" +
                          "[At Local Time : ][10:15:00]",
                      "Hi", "Ann", nullptr, nullptr, "Received by :  = Ann\r\n"},
        AutoReplyCase{"close bracket at the end of the line", "Hi" + MARKER + "[Received by : ]",
                      "Hi", nullptr, nullptr, nullptr, ""},
        AutoReplyCase{"other labels are only logged", "x" + MARKER + "[Zone : ][UTC]\n", "x",
                      nullptr, nullptr, nullptr, "Zone :  = UTC\r\n"},
        AutoReplyCase{"0xE1 without a line feed is text", "text\xE1", "text\xE1", nullptr, nullptr,
                      nullptr, ""},
        AutoReplyCase{"UTF-8 lead byte 0xE1 before the marker",
                      "\xE1\x80\x80 ok" + MARKER + "[Received by : ][Ann]", "\xE1\x80\x80 ok",
                      "Ann", nullptr, nullptr, "Received by :  = Ann\r\n"},
        AutoReplyCase{
            "long value is cut", MARKER + "[Received by : ][" + std::string(300, 'v') + "]", "",
            CUT_VALUE.c_str(), nullptr, nullptr, "Received by :  = " + CUT_VALUE + "\r\n"}),
    [](const testing::TestParamInfo<AutoReplyCase>& info) {
      std::string name;
      for (char c : std::string(info.param.label)) {
        // The same mapping as for the messages: "UTF-8 lead byte" gives "UTF_8_lead_byte".
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      }
      return name;
    });

}  // namespace
