// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Reading the note log back: the entries as LogNote frames them, notes that
// hold separators of their own, a log cut in the middle of an entry, line
// ends converted to LF, and a log of a hundred thousand entries; and the
// follower that reads only what was appended.
#include "settings/note_log_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <vector>

#include "settings/note_log.h"
#include "settings/note_log_follower.h"
#include "tests/support/temp_dir.h"

namespace {

// Log bytes are built here with NoteLogEntry, the framing the program itself uses, and read back
// in two ways: from a string through ReadNoteLog, and from a file in a temporary folder through a
// NoteLogFollower. Received, Sent and AutoReply lay out the text of a note, Entry stamps and
// frames it, and LogCases joins such entries with cut or stray pieces into the logs of the table
// test. The time in At and the time that test expects must change together. The follower tests
// call Follow on one follower several times, and each result depends on what the calls before it
// have read.
const std::string SEPARATOR = std::string(43, '=') + "\r\n";

// Month, day and hour have one digit here, so the expected "2026-07-04 09:05:03" also shows that
// the reading pads them with zeros.
DATETIME At(int minute) {
  DATETIME time{};
  time.year = 2026;
  time.month = 7;
  time.day = 4;
  time.hours = 9;
  time.minutes = static_cast<UCHAR>(minute);
  time.seconds = 3;
  time.hundredths = 7;
  return time;
}

// The date line ends in a line feed of its own before the CR LF, as a ctime text does, so the
// reader meets mixed line ends even in an ordinary entry.
std::string Received(const std::string& name, const std::string& host, const std::string& note) {
  return "<<<--- Received Jotnet !\r\n" + name + "\r\n" + host +
         "\r\nNote # 1 @ Sat Jul  4 09:05:03 2026\n\r\n" + note + "\r\n";
}

// Unlike a received note, the date comes before the name and host here, so the reader has to pick
// the fields by the kind of heading.
std::string Sent(const std::string& name, const std::string& host, const std::string& note) {
  return ">>>--- Sent Jotnet\r\nSat Jul  4 09:05:03 2026\n\r\n" + name + "\r\n" + host + "\r\n" +
         note + "\r\n";
}

// The host comes first and the name stands further down, behind "Received by"; the expected entry
// has Carol as who and gamma.lan as host.
std::string AutoReply(const std::string& host, const std::string& by, const std::string& text) {
  return "< >--- AutoReply\r\n" + host + "\r\nAutoReply # 1 @ Sat Jul  4 09:05:03 2026\n\r\n" +
         "Received by :  = " + by + "\r\nJotnet Version :  = OS/2 1.12\r\n" + text + "\r\n";
}

// The default minute of 5 gives the time that the table test expects of each note, so a case that
// passes another minute would fail there.
std::string Entry(const std::string& text, int minute = 5) {
  return NoteLogEntry(At(minute), text.c_str());
}

// Drops a carriage return only where a line feed follows it: "a\r\nb" becomes "a\nb", while a
// carriage return standing alone is kept.
std::string WithLineFeeds(std::string text) {
  std::string converted;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      continue;
    }
    converted += text[i];
  }
  return converted;
}

struct Expected {
  LoggedNoteKind kind;
  std::string who, host, text;
};

struct LogCase {
  const char* name;
  std::string log;
  std::vector<Expected> notes;
  std::size_t unread;  // Bytes at the end not read for good.
};

// A separator line does not close an entry by itself, since a note may hold one. In
// SeparatorsInANote the first entry runs on to the separator that is followed by the next opening,
// which is another separator and a time stamp. In StrayTextAfterAnEntry the separator after the
// stray text is itself followed by a stamp, so it is an opening, and the one before the stray text
// closes the entry. Stray text counts as consumed, while an opening still being written stays
// unread: 45 bytes of separator and 8 of the stamp.
std::vector<LogCase> LogCases() {
  const std::string one = Entry(Received("Alice", "alpha.lan", "Hello"));
  const std::string noteWithSeparator = "before\r\n" + SEPARATOR + "after";
  // The closing separator is 45 bytes long, so both cuts fall inside it: 20 bytes less leave 25
  // equals signs, 3 bytes less leave 42. Either way the entry is not closed and stays unread from
  // its opening on, unless a later entry follows; then it is dropped and the later one is read.
  const std::string cut = Entry(Sent("Bob", "beta.lan", "cut short"));
  // The reader keeps line ends inside a note as the file has them, so the converted log must give
  // this text with a bare line feed.
  const std::string twoLines = "line one\r\nline two";
  return {
      {"Empty", "", {}, 0},
      {"OneReceivedEntry", one, {{LoggedNoteKind::Received, "Alice", "alpha.lan", "Hello"}}, 0},
      {"SentAndAutoReply",
       Entry(Sent("Bob", "beta.lan", twoLines)) + Entry(AutoReply("gamma.lan", "Carol", "Away")),
       {{LoggedNoteKind::Sent, "Bob", "beta.lan", twoLines},
        {LoggedNoteKind::AutoReply, "Carol", "gamma.lan", "Away"}},
       0},
      {"SeparatorsInANote",
       Entry(Received("Alice", "alpha.lan", noteWithSeparator)) +
           Entry(Received("Alice", "alpha.lan", SEPARATOR + SEPARATOR + "x")),
       {{LoggedNoteKind::Received, "Alice", "alpha.lan", noteWithSeparator},
        {LoggedNoteKind::Received, "Alice", "alpha.lan", SEPARATOR + SEPARATOR + "x"}},
       0},
      {"CutLastEntry",
       one + cut.substr(0, cut.size() - 20),
       {{LoggedNoteKind::Received, "Alice", "alpha.lan", "Hello"}},
       cut.size() - 20},
      {"CutInTheClosingSeparator",
       one + cut.substr(0, cut.size() - 3),
       {{LoggedNoteKind::Received, "Alice", "alpha.lan", "Hello"}},
       cut.size() - 3},
      {"LineFeedsOnly",
       WithLineFeeds(one + Entry(Sent("Bob", "beta.lan", twoLines))),
       {{LoggedNoteKind::Received, "Alice", "alpha.lan", "Hello"},
        {LoggedNoteKind::Sent, "Bob", "beta.lan", "line one\nline two"}},
       0},
      {"TextWithoutLineEnd",
       Entry("no line end") + one,
       {{LoggedNoteKind::Other, "", "", "no line end"},
        {LoggedNoteKind::Received, "Alice", "alpha.lan", "Hello"}},
       0},
      {"UnframedTextBeforeAnOpeningBeingWritten",
       one + "stray text\r\n" + cut.substr(0, SEPARATOR.size() + 8),
       {{LoggedNoteKind::Received, "Alice", "alpha.lan", "Hello"}},
       SEPARATOR.size() + 8},
      {"StrayTextAfterAnEntry",
       one + "stray text\r\n" + Entry(Received("Bob", "beta.lan", "Later")),
       {{LoggedNoteKind::Received, "Alice", "alpha.lan", "Hello"},
        {LoggedNoteKind::Received, "Bob", "beta.lan", "Later"}},
       0},
      {"EntryCutShortBeforeLaterOnes",
       one + cut.substr(0, cut.size() - 20) + Entry(Received("Bob", "beta.lan", "Later")),
       {{LoggedNoteKind::Received, "Alice", "alpha.lan", "Hello"},
        {LoggedNoteKind::Received, "Bob", "beta.lan", "Later"}},
       0},
      {"UnframedPiecesSkipped",
       "stray text\r\n" + SEPARATOR + "not a time stamp\r\nlost\r\n" + SEPARATOR + one,
       {{LoggedNoteKind::Received, "Alice", "alpha.lan", "Hello"}},
       0},
  };
}

// GoogleTest finds this by argument lookup and prints the name in place of the raw bytes of the
// case; it has to stay in the namespace of LogCase.
void PrintTo(const LogCase& c, std::ostream* out) {
  *out << c.name;
}

class NoteLogFiles : public testing::TestWithParam<LogCase> {};

TEST_P(NoteLogFiles, ReadsTheEntriesAndKeepsACutOneForLater) {
  const LogCase& c = GetParam();
  const NoteLogReading reading = ReadNoteLog(c.log);
  // Stops here on a wrong count, since the loop below indexes the notes read by the length of the
  // expected list.
  ASSERT_EQ(reading.notes.size(), c.notes.size());
  for (std::size_t i = 0; i < c.notes.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(reading.notes[i].kind, c.notes[i].kind);
    EXPECT_EQ(reading.notes[i].who, c.notes[i].who);
    EXPECT_EQ(reading.notes[i].host, c.notes[i].host);
    EXPECT_EQ(reading.notes[i].text, c.notes[i].text);
    EXPECT_EQ(reading.notes[i].time, "2026-07-04 09:05:03");
  }
  EXPECT_EQ(c.log.size() - reading.consumed, c.unread);
}

INSTANTIATE_TEST_SUITE_P(Logs, NoteLogFiles, testing::ValuesIn(LogCases()),
                         [](const testing::TestParamInfo<LogCase>& info) {
                           // GoogleTest takes letters, digits and underscores in these names and
                           // wants them unique, which binds the name of each LogCase.
                           return std::string(info.param.name);
                         });

TEST(NoteLogReader, ReadsAHundredThousandEntriesInOrder) {
  constexpr int ENTRIES = 100000;
  std::string log;
  for (int i = 0; i < ENTRIES; ++i) {
    log += Entry(Received("Person " + std::to_string(i), "host.lan", "note " + std::to_string(i)),
                 i % 60);
  }
  const NoteLogReading reading = ReadNoteLog(log);
  ASSERT_EQ(reading.notes.size(), static_cast<std::size_t>(ENTRIES));
  EXPECT_EQ(reading.notes.front().text, "note 0");
  EXPECT_EQ(reading.notes.back().who, "Person 99999");
  // The time comes from the stamp of the entry and not from the date line in the note, which says
  // 09:05:03 throughout: 99999 % 60 is 39.
  EXPECT_EQ(reading.notes.back().time, "2026-07-04 09:39:03");
  EXPECT_EQ(reading.consumed, log.size());
}

// A piece of a long log read before its end, or a log caught while an
// entry is being appended: a separator at the end may be followed by more
// of a note or by the next entry, so nothing after the last sure entry is
// read yet.
TEST(NoteLogReader, LeavesASeparatorAtTheEndOfAPieceUndecided) {
  const std::string one = Entry(Received("A", "h", "one"));
  const std::string two = Entry(Received("B", "h", "two"));
  // With the end of the file known, the last separator can only be the closing one. Without it the
  // same bytes give no note and consume nothing, so a caller can read them again with more behind
  // them.
  EXPECT_EQ(ReadNoteLog(one, true).notes.size(), 1u);
  EXPECT_EQ(ReadNoteLog(one, false).notes.size(), 0u);
  EXPECT_EQ(ReadNoteLog(one, false).consumed, 0u);
  // Two separators now stand at the end. They may be the close of the second entry and the opening
  // of a third, or a separator inside the note and its close, so the second entry is held back
  // even at the end of the file. The first is sure, because its close is followed by an opening
  // with a stamp.
  const std::string withOpening = one + two + two.substr(0, SEPARATOR.size());
  for (bool endOfFile : {true, false}) {
    const NoteLogReading reading = ReadNoteLog(withOpening, endOfFile);
    ASSERT_EQ(reading.notes.size(), 1u);
    EXPECT_EQ(reading.notes[0].text, "one");
    EXPECT_EQ(reading.consumed, one.size());
  }
}

TEST(NoteLogReader, BoundsWhatALogWrittenBySomethingElseHolds) {
  const std::string longName(4000, 'n');
  const std::string longNote(LOGGED_TEXT_LONGEST + 100, 'x');
  const NoteLogReading reading = ReadNoteLog(Entry(Received(longName, "h", longNote)));
  ASSERT_EQ(reading.notes.size(), 1u);
  EXPECT_EQ(reading.notes[0].who.size(), LOGGED_NAME_LONGEST);
  EXPECT_EQ(reading.notes[0].text.size(), LOGGED_TEXT_LONGEST);

  // An opening that never closes holds nothing up past the longest entry.
  const std::string endless = SEPARATOR + "2026/07/4 09:05:03.07\r\n" +
                              std::string(LOGGED_ENTRY_LONGEST + 10, 'y') + "\r\n";
  // The unclosed entry is longer than LOGGED_ENTRY_LONGEST and the opening after it ends the
  // search, so it is given up without being listed and the entry behind it is still found.
  const NoteLogReading after = ReadNoteLog(endless + Entry(Received("A", "h", "kept")));
  ASSERT_EQ(after.notes.size(), 1u);
  EXPECT_EQ(after.notes[0].text, "kept");
}

class NoteLogFollowing : public testing::Test {
 protected:
  void Write(const std::string& content) { dir_.WriteFile("JOTNET2.LOG", content); }
  // Writes the old content again with the new behind it, so the bytes already read keep their
  // places, which the follower has to see as an append.
  void Append(const std::string& content) { Write(dir_.ReadFile("JOTNET2.LOG") + content); }
  std::vector<std::string> Texts(const std::vector<LoggedNote>& notes) {
    std::vector<std::string> texts;
    for (const LoggedNote& note : notes) {
      texts.push_back(note.text);
    }
    return texts;
  }

  TempDir dir_;
  // Must be declared after dir_: members are set up in this order, and NoteLogPath() gives the
  // path in the temporary folder only once dir_ has pointed the start-up values there.
  NoteLogFollower follower_{NoteLogPath()};
  // Follow replaces the content rather than adding to it: after Appended it holds just the new
  // notes, after ReadAnew the whole log.
  std::vector<LoggedNote> notes_;
};

TEST_F(NoteLogFollowing, ReadsOnlyWhatWasAppendedAndACutEntryOnceItIsWhole) {
  // A log that was never there is no change, whereas one that disappears after it was read gives
  // ReadAnew with an empty list.
  EXPECT_EQ(follower_.Follow(&notes_), NoteLogFollower::Change::None);
  Write(Entry(Received("A", "h", "one")));
  EXPECT_EQ(follower_.Follow(&notes_), NoteLogFollower::Change::ReadAnew);
  EXPECT_EQ(Texts(notes_), std::vector<std::string>{"one"});
  EXPECT_EQ(follower_.Follow(&notes_), NoteLogFollower::Change::None);

  const std::string two = Entry(Received("A", "h", "two"));
  // 30 bytes are less than the opening separator of 45, so the follower has to keep its place and
  // take up the entry from its start at the next call.
  Append(two.substr(0, 30));
  EXPECT_EQ(follower_.Follow(&notes_), NoteLogFollower::Change::None);
  Append(two.substr(30) + Entry(Received("A", "h", "three")));
  EXPECT_EQ(follower_.Follow(&notes_), NoteLogFollower::Change::Appended);
  EXPECT_EQ(Texts(notes_), (std::vector<std::string>{"two", "three"}));
}

TEST_F(NoteLogFollowing, ReadsALogDeletedTruncatedOrReplacedAnew) {
  Write(Entry(Received("A", "h", "one")) + Entry(Received("A", "h", "two")));
  follower_.Follow(&notes_);

  Write(Entry(Received("A", "h", "short")));
  EXPECT_EQ(follower_.Follow(&notes_), NoteLogFollower::Change::ReadAnew);
  EXPECT_EQ(Texts(notes_), std::vector<std::string>{"short"});

  // As long as before and then some, but no longer what was read.
  Write(Entry(Received("B", "h", "other")) + Entry(Received("B", "h", "longer than before")));
  EXPECT_EQ(follower_.Follow(&notes_), NoteLogFollower::Change::ReadAnew);
  EXPECT_EQ(Texts(notes_), (std::vector<std::string>{"other", "longer than before"}));

  ASSERT_EQ(unlink(dir_.FilePath("JOTNET2.LOG").c_str()), 0);
  EXPECT_EQ(follower_.Follow(&notes_), NoteLogFollower::Change::ReadAnew);
  EXPECT_TRUE(notes_.empty());

  // A link in the log's place is no log.
  dir_.WriteFile("elsewhere", Entry(Received("C", "h", "not mine")));
  ASSERT_EQ(symlink(dir_.FilePath("elsewhere").c_str(), dir_.FilePath("JOTNET2.LOG").c_str()), 0);
  EXPECT_EQ(follower_.Follow(&notes_), NoteLogFollower::Change::None);
  EXPECT_TRUE(notes_.empty());
}

// Every note says where its entry text lies in the file, so that it can be
// read back from there; an entry longer than any piece read at once is
// listed, cut, with its size, between the entries around it.
TEST_F(NoteLogFollowing, GivesEachNotesPlaceAndListsAHugeEntryWithItsSize) {
  // 9 << 20 is 9437184 bytes. The heading, name, host, date line and line ends add 74 more, so the
  // margin of 200 allowed for the length below is ample.
  const std::string huge(9 << 20, 'h');
  const std::string log = Entry(Received("A", "h", "before")) + Entry(Received("Big", "h", huge)) +
                          Entry(Received("C", "h", "after"));
  Write(log);
  EXPECT_EQ(follower_.Follow(&notes_), NoteLogFollower::Change::ReadAnew);
  ASSERT_EQ(notes_.size(), 3u);
  EXPECT_EQ(notes_[0].text, "before");
  EXPECT_FALSE(notes_[0].cut);
  EXPECT_EQ(notes_[1].who, "Big");
  EXPECT_TRUE(notes_[1].cut);
  EXPECT_EQ(notes_[1].text.size(), LOGGED_TEXT_LONGEST);
  EXPECT_GE(notes_[1].length, huge.size());
  EXPECT_LE(notes_[1].length, huge.size() + 200);
  EXPECT_EQ(notes_[2].text, "after");
  std::string bytes;
  for (const LoggedNote& note : {notes_[0], notes_[2]}) {
    ASSERT_TRUE(follower_.ReadAt(note.offset, note.length, &bytes));
    EXPECT_EQ(ReadLoggedNote(bytes).text, note.text);
    // The offset counts from the start of the file, also for the note behind the huge entry, so an
    // error in stepping over that entry would show here.
    EXPECT_EQ(log.compare(note.offset, note.length, bytes), 0);
  }
  EXPECT_FALSE(follower_.ReadAt(notes_[1].offset, notes_[1].length, &bytes))
      << "too long to read back whole";
}

}  // namespace
