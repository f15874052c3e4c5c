// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The note-log text of a sent note: its exact form, and a long note cut so
// that the text fits its buffer and still ends its last line.
#include "windows/sent_note_log.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string TIME = "Tue Dec 22 09:34:15 2026\n";

TEST(SentNoteLog, ShortNoteGivesTheHeaderAndFourLines) {
  EXPECT_EQ(SentNoteLogText(TIME, "Smith, John", "alpha;beta", "Hi\r\nthere"),
            ">>>--- Sent Jotnet\r\nTue Dec 22 09:34:15 2026\n\r\nSmith, John\r\nalpha;beta\r\n"
            "Hi\r\nthere\r\n");
}

// A note of room - before filler bytes, then tail; kept counts the bytes
// of it that the text keeps, from room - before, where room is what the
// buffer leaves for the note.
struct CutCase {
  const char* label;
  std::size_t before;
  std::string tail;
  long kept;  // Relative to room.
};

void PrintTo(const CutCase& c, std::ostream* os) {
  *os << c.label;
}

class SentNoteLogCut : public testing::TestWithParam<CutCase> {};

TEST_P(SentNoteLogCut, TextStaysInItsBufferAndEndsItsLine) {
  const std::string empty = SentNoteLogText(TIME, "Ann", "host1", "");
  const std::string prefix = empty.substr(0, empty.size() - 2);
  const std::size_t room = SENT_NOTE_LOG_CAPACITY - 1 - empty.size();
  const CutCase& c = GetParam();
  const std::string note = std::string(room - c.before, 'x') + c.tail;
  const std::string text = SentNoteLogText(TIME, "Ann", "host1", note);
  ASSERT_LT(text.size(), SENT_NOTE_LOG_CAPACITY);
  ASSERT_EQ(text.substr(text.size() - 2), "\r\n");
  ASSERT_EQ(text.compare(0, prefix.size(), prefix), 0);
  const std::size_t kept = text.size() - prefix.size() - 2;
  EXPECT_EQ(static_cast<long>(kept) - static_cast<long>(room), c.kept);
  EXPECT_TRUE(text.compare(prefix.size(), kept, note, 0, kept) == 0)
      << "the note's start, as it was";
}

INSTANTIATE_TEST_SUITE_P(
    Notes, SentNoteLogCut,
    testing::Values(CutCase{"FitsExactly", 0, "", 0}, CutCase{"OneByteOver", 0, "y", 0},
                    CutCase{"FarOver", 0, std::string(2000, 'y'), 0},
                    // A two-byte character across the cut is left out whole.
                    CutCase{"NoHalfCharacter", 1, "\xC3\xA9", -1},
                    CutCase{"WholeCharacterAtTheEndStays", 2, "\xC3\xA9", 0},
                    // Bytes that are not UTF-8 are cut where they fall.
                    CutCase{"Latin1BytesCutWhereTheyFall", 1, "\xE9\xE9\xE9", 0}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(SentNoteLog, OverlongNameAndHostStillEndTheText) {
  const std::string text =
      SentNoteLogText(TIME, std::string(2000, 'n'), std::string(2000, 'h'), "note");
  EXPECT_EQ(text.size(), SENT_NOTE_LOG_CAPACITY - 1);
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
}

}  // namespace
