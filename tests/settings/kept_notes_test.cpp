// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The kept notes' file: what it holds comes back as it was written, a file
// cut at any byte still gives every record that was whole, the bounds hold,
// and a full disk leaves the file as it was, a delivered note marked so
// that it is never sent twice.
#include "settings/kept_notes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "tests/support/file_size_limit.h"
#include "tests/support/temp_dir.h"

namespace {

// Puts notes through KeptNotes into a file in a temporary folder, then reads them back with a
// second store, as a restart would. A store is loaded before it keeps anything, and loading
// succeeds when there is no file yet. The record format is also tested without a file, by passing
// text straight to ParseKeptNotes. Note supplies the same host and port each time, so tests tell
// notes apart by name and text.
KeptNote Note(const std::string& name, const std::string& text,
              std::int64_t firstTry = 1700000000) {
  KeptNote note;
  note.firstTry = firstTry;
  note.name = name;
  note.host = "pc2;10.0.0.3";
  note.port = 6711;
  note.text = text;
  return note;
}

std::string FileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::vector<std::string> TextsOf(const std::vector<KeptNote>& notes) {
  std::vector<std::string> texts;
  for (const KeptNote& note : notes) {
    texts.push_back(note.text);
  }
  return texts;
}

class KeptNotesFile : public ::testing::Test {
 protected:
  std::string Path() const { return folder_.FilePath("Jotnet2.KEPT"); }
  TempDir folder_;
};

TEST_F(KeptNotesFile, HoldsEveryByteOfANoteAndItsEntryPrivately) {
  // The backslash followed by x41 would come back as "A" if backslashes were not escaped
  // themselves. The NUL is appended as a character because inside the literal it would end the
  // string there.
  const std::string awkward =
      std::string("line\r\nnext \\x41 \\ end\x01\x7f\xff\tTab") + '\0' + "z";
  {
    KeptNotes store(Path());
    ASSERT_TRUE(store.Load());
    EXPECT_EQ(store.Keep(Note("Jones, Bob", awkward)), KeepOutcome::Kept);
    EXPECT_EQ(store.Keep(Note("Ann", "")), KeepOutcome::Kept);
  }
  struct stat status {};
  ASSERT_EQ(stat(Path().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  const std::string text = FileText(Path());
  EXPECT_EQ(text.find('\r'), std::string::npos);
  EXPECT_NE(text.find("name Jones, Bob\n"), std::string::npos) << text;

  KeptNotes again(Path());
  ASSERT_TRUE(again.Load());
  ASSERT_EQ(again.Notes().size(), 2u);
  const KeptNote& first = again.Notes()[0];
  EXPECT_EQ(first.text, awkward);
  EXPECT_EQ(first.name, "Jones, Bob");
  EXPECT_EQ(first.host, "pc2;10.0.0.3");
  EXPECT_EQ(first.port, 6711u);
  EXPECT_EQ(first.firstTry, 1700000000);
  EXPECT_EQ(again.Notes()[1].text, "");
}

TEST_F(KeptNotesFile, CutAtEveryByteGivesTheRecordsThatWereWhole) {
  std::vector<KeptNote> notes = {Note("Ann", "one\r\n"), Note("Bob", "two"), Note("Cy", "three")};
  const std::string text = KeptNotesText(&notes);
  // Where each record's "end\n" finishes.
  std::vector<std::size_t> ends;
  for (std::size_t at = text.find("end\n"); at != std::string::npos;
       at = text.find("end\n", at + 1)) {
    ends.push_back(at + 4);
  }
  ASSERT_EQ(ends.size(), 3u);
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    const std::vector<KeptNote> parsed = ParseKeptNotes(std::string_view(text).substr(0, cut));
    // A record counts as whole only once the line break after "end" is inside the cut. If the
    // first record finishes at byte E, a cut at E - 1 must give no notes and a cut at E must give
    // one.
    const auto whole = static_cast<std::size_t>(
        std::count_if(ends.begin(), ends.end(), [&](std::size_t end) { return end <= cut; }));
    ASSERT_EQ(parsed.size(), whole) << "cut at " << cut;
    for (std::size_t i = 0; i < whole; ++i) {
      EXPECT_EQ(parsed[i].text, notes[i].text) << "cut at " << cut;
    }
  }
}

TEST_F(KeptNotesFile, PassesOverRecordsItCannotRead) {
  // Each bad record is followed by a good one, so a row passes only if the parser finds its way to
  // the next record. The last row is well formed and is passed over for its "sent" mark alone.
  const struct {
    const char* label;
    const char* record;
  } cases[] = {
      {"a field missing", "wait\nfirst 1\nname A\nhost h\nport 1\nend\n"},
      {"a number that is none", "wait\nfirst soon\nname A\nhost h\nport 1\ntext t\nend\n"},
      {"an escape cut short", "wait\nfirst 1\nname A\nhost h\nport 1\ntext t\\x4\nend\n"},
      {"an unknown escape", "wait\nfirst 1\nname A\nhost h\nport 1\ntext \\q\nend\n"},
      {"fields out of order", "wait\nname A\nfirst 1\nhost h\nport 1\ntext t\nend\n"},
      {"marked as sent", "sent\nfirst 1\nname A\nhost h\nport 1\ntext t\nend\n"},
  };
  const std::string good = "wait\nfirst 2\nname B\nhost h\nport 1\ntext kept\nend\n";
  for (const auto& row : cases) {
    const std::string text = std::string("JOTNET2 KEPT NOTES 1\n") + row.record + good;
    EXPECT_EQ(TextsOf(ParseKeptNotes(text)), std::vector<std::string>{"kept"}) << row.label;
  }
  EXPECT_TRUE(ParseKeptNotes("JOTNET2 KEPT NOTES 2\n" + good).empty()) << "another layout";
}

TEST_F(KeptNotesFile, KeepsNoMoreThanItsBounds) {
  KeptNotes store(Path());
  ASSERT_TRUE(store.Load());
  for (std::size_t i = 0; i < KEPT_NOTES_LIMIT; ++i) {
    ASSERT_EQ(store.Keep(Note("A", "n")), KeepOutcome::Kept) << i;
  }
  EXPECT_EQ(store.Keep(Note("A", "one too many")), KeepOutcome::TooMany);
  EXPECT_EQ(store.Notes().size(), KEPT_NOTES_LIMIT);

  KeptNotes large(folder_.FilePath("large.KEPT"));
  ASSERT_TRUE(large.Load());
  // Three such texts come within two bytes of the limit by themselves, and the other lines of the
  // records push the third note over it. Two take about two thirds and fit.
  const std::string big(KEPT_FILE_LIMIT / 3, 'x');
  EXPECT_EQ(large.Keep(Note("A", big)), KeepOutcome::Kept);
  EXPECT_EQ(large.Keep(Note("A", big)), KeepOutcome::Kept);
  EXPECT_EQ(large.Keep(Note("A", big)), KeepOutcome::TooLarge);
  KeptNotes reread(folder_.FilePath("large.KEPT"));
  ASSERT_TRUE(reread.Load());
  EXPECT_EQ(reread.Notes().size(), 2u);
}

TEST_F(KeptNotesFile, AFullDiskLeavesTheFileAsItWasAndADeliveredNoteIsNotSentAgain) {
  KeptNotes store(Path());
  ASSERT_TRUE(store.Load());
  ASSERT_EQ(store.Keep(Note("Ann", "delivered later")), KeepOutcome::Kept);
  // These 200 bytes keep a file rewritten without Ann's note above the 64 bytes allowed below, so
  // Remove has to mark the old file in place. Ann's note is kept first because its mark must lie
  // within those 64 bytes: the header line takes 21, and the record's first word follows.
  ASSERT_EQ(store.Keep(Note("Bob", std::string(200, 'b'))), KeepOutcome::Kept);
  const std::string before = FileText(Path());
  const std::uint64_t delivered = store.Notes()[0].id;
  {
    // Room for the first bytes of a file only, as on a full disk.
    FileSizeLimit full(64);
    EXPECT_EQ(store.Keep(Note("Cy", "not kept")), KeepOutcome::NotWritten);
    EXPECT_EQ(FileText(Path()), before);
    EXPECT_EQ(store.Remove(delivered), RemoveOutcome::MarkedInPlace);
  }
  EXPECT_EQ(store.Notes().size(), 1u);
  KeptNotes afterRestart(Path());
  ASSERT_TRUE(afterRestart.Load());
  EXPECT_EQ(TextsOf(afterRestart.Notes()), std::vector<std::string>{std::string(200, 'b')});
  EXPECT_EQ(FileText(Path()).find(".new"), std::string::npos);
}

TEST_F(KeptNotesFile, AFileThatIsNoRegularFileIsNeitherReadNorWritten) {
  // The link leads to a readable regular file, so the refusal is due to the link itself. Unlike a
  // file that does not exist yet, it makes Load fail, and Keep then writes nothing.
  ASSERT_EQ(symlink("/etc/passwd", Path().c_str()), 0);
  KeptNotes store(Path());
  EXPECT_FALSE(store.Load());
  EXPECT_EQ(store.Keep(Note("Ann", "n")), KeepOutcome::NotWritten);
}

}  // namespace
