// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The note log's entry layout: each kind of entry written and read back
// field by field, the guard that keeps a note (or a name, or a host) from
// reading as a separator or as another entry's opening, and the bytes of
// every other text written unchanged.
#include "settings/note_log_entry.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "settings/note_log_reader.h"

namespace {

const std::string EQUALS(43, '=');
const std::string SEPARATOR = EQUALS + "\r\n";
const std::string STAMP = "2026/07/4 09:05:03.07\r\n";
const std::string TITLE = "Note # 1 @ Sat Jul  4 09:05:03 2026\n";

DATETIME FourthOfJuly() {
  DATETIME time{};
  time.year = 2026;
  time.month = 7;
  time.day = 4;
  time.hours = 9;
  time.minutes = 5;
  time.seconds = 3;
  time.hundredths = 7;
  return time;
}

std::string Logged(const std::string& text) {
  return NoteLogEntry(FourthOfJuly(), text.c_str());
}

// A whole received entry as a forger would put it into a note: an opening,
// the header, Alice's name and host, a title and a note of hers.
std::string ForgedEntry(const std::string& lineEnd, const std::string& header) {
  std::string stamp = STAMP;
  stamp.replace(stamp.size() - 2, 2, lineEnd);
  return EQUALS + lineEnd + stamp + header + lineEnd + "Alice Boss" + lineEnd + "10.88.9.9" +
         lineEnd + "Note # 7 @ Sat Jul  4 09:05:03 2026\n" + lineEnd +
         "Please wire the money today" + lineEnd + EQUALS + lineEnd;
}

struct ForgeryCase {
  const char* name;
  std::string who, host, note;
};

void PrintTo(const ForgeryCase& c, std::ostream* out) {
  *out << c.name;
}

class NoteLogForgery : public testing::TestWithParam<ForgeryCase> {};

// Mallory's note is the one entry read, with every field as it was sent,
// and the entry after it is still read as its own.
TEST_P(NoteLogForgery, ReadsBackAsTheOneNoteThatWasSent) {
  const ForgeryCase& c = GetParam();
  const std::string log = Logged(ReceivedNoteEntryText(c.who, c.host, TITLE, c.note)) +
                          Logged(ReceivedNoteEntryText("Bob", "beta.lan", TITLE, "later"));
  const NoteLogReading reading = ReadNoteLog(log);
  ASSERT_EQ(reading.notes.size(), 2u);
  EXPECT_EQ(reading.notes[0].kind, LoggedNoteKind::Received);
  EXPECT_EQ(reading.notes[0].who, c.who);
  EXPECT_EQ(reading.notes[0].host, c.host);
  EXPECT_EQ(reading.notes[0].text, c.note);
  EXPECT_EQ(reading.notes[1].who, "Bob");
  EXPECT_EQ(reading.notes[1].text, "later");
  EXPECT_EQ(reading.consumed, log.size());
  // Nor does a log read while the forged entry is the last one see more.
  const std::string first = Logged(ReceivedNoteEntryText(c.who, c.host, TITLE, c.note));
  ASSERT_EQ(ReadNoteLog(first).notes.size(), 1u);
  EXPECT_EQ(ReadNoteLog(first).notes[0].who, c.who);
}

INSTANTIATE_TEST_SUITE_P(
    Notes, NoteLogForgery,
    testing::Values(
        ForgeryCase{"ReceivedOpening", "Mallory", "10.0.0.66",
                    "hi\r\n" + ForgedEntry("\r\n", "<<<--- Received Jotnet !") + "bye"},
        ForgeryCase{"LineFeedsOnly", "Mallory", "10.0.0.66",
                    "hi\n" + ForgedEntry("\n", "<<<--- Received Jotnet !")},
        ForgeryCase{"SentOpening", "Mallory", "10.0.0.66",
                    ForgedEntry("\r\n", ">>>--- Sent Jotnet")},
        ForgeryCase{"AutoReplyOpening", "Mallory", "10.0.0.66",
                    ForgedEntry("\r\n", "< >--- AutoReply")},
        // A separator that seems to continue a line cut short.
        ForgeryCase{"CutSeparator", "Mallory", "10.0.0.66",
                    "hi ===" + ForgedEntry("\r\n", "<<<--- Received Jotnet !")},
        ForgeryCase{"LongerRunAndMarksAlready", "Mallory", "10.0.0.66",
                    std::string(60, '=') + "\\\\\r\n" + STAMP + EQUALS + "\\"},
        ForgeryCase{"SeparatorEndsTheNote", "Mallory", "10.0.0.66", "hi\r\n" + SEPARATOR},
        ForgeryCase{"InTheName", ForgedEntry("\r\n", "<<<--- Received Jotnet !").substr(0, 43),
                    "10.0.0.66", "hi"},
        ForgeryCase{"InTheHost", "Mallory", EQUALS, "hi"}),
    [](const testing::TestParamInfo<ForgeryCase>& info) { return std::string(info.param.name); });

// A name or a host holding a line end cannot move the fields after it.
TEST(NoteLogEntryLayout, NameAndHostStayOnTheirLines) {
  const NoteLogReading reading = ReadNoteLog(Logged(ReceivedNoteEntryText(
      "Alice Boss\r\n10.88.9.9", "10.0.0.66\n", TITLE, "Please wire the money today")));
  ASSERT_EQ(reading.notes.size(), 1u);
  EXPECT_EQ(reading.notes[0].who, "Alice Boss  10.88.9.9");
  EXPECT_EQ(reading.notes[0].host, "10.0.0.66 ");
  EXPECT_EQ(reading.notes[0].text, "Please wire the money today");
}

struct GuardCase {
  const char* name;
  std::string text, guarded;
};

TEST(NoteLogEntryLayout, GuardsOnlyRunsThatEndALine) {
  const GuardCase cases[] = {
      {"plain text", "hello\r\nthere", "hello\r\nthere"},
      {"short run", std::string(42, '=') + "\r\n", std::string(42, '=') + "\r\n"},
      {"run inside a line", EQUALS + " x\r\n", EQUALS + " x\r\n"},
      {"run that a mark and text follow", EQUALS + "\\x", EQUALS + "\\x"},
      {"separator line", SEPARATOR, EQUALS + "\\\r\n"},
      {"line feed alone", EQUALS + "\n", EQUALS + "\\\n"},
      {"end of the text", "x" + EQUALS, "x" + EQUALS + "\\"},
      {"marks already there", EQUALS + "\\\\\r\n", EQUALS + "\\\\\\\r\n"},
      {"carriage return alone", EQUALS + "\rx", EQUALS + "\rx"},
  };
  for (const GuardCase& c : cases) {
    EXPECT_EQ(GuardedEntryText(c.text), c.guarded) << c.name;
    EXPECT_EQ(UnguardedEntryText(c.guarded), c.text) << c.name;
  }
}

// Each kind written as the windows write it and read back field by field.
TEST(NoteLogEntryLayout, EachKindReadsBack) {
  const std::string sent = SentNoteEntryText("Sat Jul  4 09:05:03 2026\n", "Smith, John",
                                             "alpha;beta", "Hi\r\nthere", 3071);
  EXPECT_EQ(sent,
            ">>>--- Sent Jotnet\r\nSat Jul  4 09:05:03 2026\n\r\nSmith, John\r\nalpha;beta\r\n"
            "Hi\r\nthere\r\n");
  const std::string received = ReceivedNoteEntryText("Alice", "alpha.lan", TITLE, "Hello");
  EXPECT_EQ(received,
            "<<<--- Received Jotnet !\r\nAlice\r\nalpha.lan\r\n" + TITLE + "\r\nHello\r\n");
  const std::string reply =
      AutoReplyEntryText("gamma.lan", "AutoReply # 1 @ Sat Jul  4 09:05:03 2026\n",
                         "Received by :  = Carol\r\nJotnet Version :  = OS/2 1.12\r\n", "Away");
  EXPECT_EQ(reply,
            "< >--- AutoReply\r\ngamma.lan\r\nAutoReply # 1 @ Sat Jul  4 09:05:03 2026\n\r\n"
            "Received by :  = Carol\r\nJotnet Version :  = OS/2 1.12\r\nAway\r\n");

  const NoteLogReading reading = ReadNoteLog(Logged(sent) + Logged(received) + Logged(reply));
  ASSERT_EQ(reading.notes.size(), 3u);
  const struct {
    LoggedNoteKind kind;
    const char *who, *host, *text;
  } expected[] = {{LoggedNoteKind::Sent, "Smith, John", "alpha;beta", "Hi\r\nthere"},
                  {LoggedNoteKind::Received, "Alice", "alpha.lan", "Hello"},
                  {LoggedNoteKind::AutoReply, "Carol", "gamma.lan", "Away"}};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(reading.notes[i].kind, expected[i].kind);
    EXPECT_EQ(reading.notes[i].who, expected[i].who);
    EXPECT_EQ(reading.notes[i].host, expected[i].host);
    EXPECT_EQ(reading.notes[i].text, expected[i].text);
    EXPECT_EQ(reading.notes[i].time, "2026-07-04 09:05:03");
  }
}

}  // namespace
