// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The profile file: byte-exact results of reads and rewrites.
#include "settings/profile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "settings/write_failures.h"
#include "tests/support/temp_dir.h"

namespace {

// Small profiles are written into a temporary folder, passed through ProfileWrite or ProfileRead,
// and compared byte for byte along with the result code. Two tables hold the edge cases; the tests
// after them cover what a table cannot show, such as the identity of the file, a failed write,
// several writers at once and the reporting of failures. The file name has to be the one the
// start-up values of TempDir lead to, because SettingWrite and NamesWrite take no path and their
// output is read back under this name. The last test needs no file and checks how texts count as
// on or off.
const char* const FILE_NAME = "Jotnet2.INI";

struct WriteCase {
  const char* name;
  std::optional<std::string> before;  // nullopt: no file.
  const char* section;
  const char* key;
  const char* value;
  // Without a value the file must not exist afterwards, so a removal that creates an empty profile
  // would fail.
  std::optional<std::string> after;
  // This tells what was found, not whether the write worked: PROFILE_NO_KEY and PROFILE_NO_SECTION
  // also come back when the key or section was missing and has been added. In this table
  // PROFILE_NO_FILE marks the refused writes.
  int result;
};

// The tail starts 4 + filler bytes into the line, the 4 being "  x=". A filler of 10235 puts it at
// offset 10239, where the reader's next piece of the line begins; changing the prefix would move
// it off that edge.
std::string LongLine(std::size_t filler, const std::string& tail) {
  return "  x=" + std::string(filler, 'a') + tail;
}

// For the writer a section ends at its first blank line or at the next header, and an absent key
// goes in right before that end. An empty value removes the key, and an empty key with an empty
// value removes the section. A replaced line takes the caller's spelling and a bare line feed:
// writing "beep" over "  BEEP=Yes" gives "  beep=No". Keys match by their beginning, so writing
// Beep replaces a BeepTwice line. A refused write leaves the bytes untouched.
const WriteCase WRITE_CASES[] = {
    {"missing file is created", std::nullopt, "Jotnet/2", "DebugLog", "No",
     "[Jotnet/2]\n  DebugLog=No\n\n", PROFILE_FOUND},
    {"removal from a missing file creates nothing", std::nullopt, "Jotnet/2", "DebugLog", "",
     std::nullopt, PROFILE_NO_SECTION},
    {"existing key replaced in place, case-insensitively",
     "[Jotnet/2]\n  DebugLog=No\n  BEEP=Yes\n  Frequency=2000\n\n", "jotnet/2", "beep", "No",
     "[Jotnet/2]\n  DebugLog=No\n  beep=No\n  Frequency=2000\n\n", PROFILE_FOUND},
    {"empty value removes the key line", "[A]\n  k=1\n  j=2\n\n", "A", "k", "", "[A]\n  j=2\n\n",
     PROFILE_FOUND},
    {"absent key goes before the blank line ending the section", "[A]\n  k=1\n\n[B]\n  x=2\n\n",
     "A", "j", "3", "[A]\n  k=1\n  j=3\n\n[B]\n  x=2\n\n", PROFILE_FOUND},
    {"absent key goes before the next header", "[A]\n  k=1\n[B]\n  x=2\n", "A", "j", "3",
     "[A]\n  k=1\n  j=3\n[B]\n  x=2\n", PROFILE_FOUND},
    {"removing an absent key drops the ending blank line", "[A]\n  k=1\n\n[B]\n", "A", "j", "",
     "[A]\n  k=1\n[B]\n", PROFILE_FOUND},
    {"section running to the end of the file", "[A]\n  k=1\n", "A", "j", "3",
     "[A]\n  k=1\n  j=3\n\n", PROFILE_NO_KEY},
    {"missing section appended", "[A]\n  k=1\n\n", "B", "x", "2", "[A]\n  k=1\n\n[B]\n  x=2\n\n",
     PROFILE_NO_SECTION},
    {"section removal keeps every other section",
     "[Jotnet/2]\n  Beep=Yes\n\n[Jotnet/2_Names]\n  Name0001=Ann\n  Host0001=h\n\n"
     "[Jotnet/2_6712]\n  Beep=No\n\n",
     "Jotnet/2_Names", "", "", "[Jotnet/2]\n  Beep=Yes\n\n[Jotnet/2_6712]\n  Beep=No\n\n",
     PROFILE_FOUND},
    {"section removal stops at the next header", "[N]\n  a=1\n[M]\n  b=2\n", "N", "", "",
     "[M]\n  b=2\n", PROFILE_FOUND},
    {"comments survive, a commented key is never replaced",
     "[A]\n; Beep=Yes\n  ;Beep=Old\n  Beep=Yes\n\n", "A", "Beep", "No",
     "[A]\n; Beep=Yes\n  ;Beep=Old\n  Beep=No\n\n", PROFILE_FOUND},
    {"writer's section ends at its first blank line", "[A]\n  k=1\n\n  j=old\n[B]\n", "A", "j",
     "new", "[A]\n  k=1\n  j=new\n\n  j=old\n[B]\n", PROFILE_FOUND},
    {"closing bracket is part of the header", "[Jotnet/2_6712]\n  Beep=No\n\n", "Jotnet/2", "Beep",
     "Yes", "[Jotnet/2_6712]\n  Beep=No\n\n[Jotnet/2]\n  Beep=Yes\n\n", PROFILE_NO_SECTION},
    {"text after the header and leading spaces", "   [A] old\n  k=1\n\n", "A", "k", "2",
     "   [A] old\n  k=2\n\n", PROFILE_FOUND},
    {"a tab is not a leading blank", "\t[A]\n  k=1\n\n", "A", "k", "2",
     "\t[A]\n  k=1\n\n[A]\n  k=2\n\n", PROFILE_NO_SECTION},
    {"bracketed section used unchanged", "[A]\n  k=1\n\n", "[A]", "k", "2", "[A]\n  k=2\n\n",
     PROFILE_FOUND},
    {"key is a prefix test", "[A]\n  BeepTwice=1\n\n", "A", "Beep", "No", "[A]\n  Beep=No\n\n",
     PROFILE_FOUND},
    {"only the first header of a section is used", "[A]\n  k=1\n\n[A]\n  j=2\n\n", "A", "j", "3",
     "[A]\n  k=1\n  j=3\n\n[A]\n  j=2\n\n", PROFILE_FOUND},
    {"CRLF lines are copied with their carriage returns", "[A]\r\n  k=1\r\n  j=2\r\n\r\n[B]\r\n",
     "A", "k", "9", "[A]\r\n  k=9\n  j=2\r\n\r\n[B]\r\n", PROFILE_FOUND},
    {"CRLF blank line ends the writer's section", "[A]\r\n  k=1\r\n\r\n", "A", "j", "2",
     "[A]\r\n  k=1\r\n  j=2\n\r\n", PROFILE_FOUND},
    {"a last line without line feed stays a line of its own", "[A]\n  k=1", "A", "j", "2",
     "[A]\n  k=1\n  j=2\n\n", PROFILE_NO_KEY},
    {"a long line is copied whole and never matched inside",
     "[A]\n" + LongLine(10300, "Beep=Old") + "\n\n", "A", "Beep", "New",
     "[A]\n" + LongLine(10300, "Beep=Old") + "\n  Beep=New\n\n", PROFILE_FOUND},
    {"a value with a line end is refused", "[A]\n  k=1\n\n", "A", "k", "x\n[B]", "[A]\n  k=1\n\n",
     PROFILE_NO_FILE},
    {"an empty key with a value is refused", "[A]\n  k=1\n\n", "A", "", "x", "[A]\n  k=1\n\n",
     PROFILE_NO_FILE},
    {"a key holding '=' is refused", "[A]\n  k=1\n\n", "A", "k=", "x", "[A]\n  k=1\n\n",
     PROFILE_NO_FILE},
};

TEST(ProfileWrite, EdgeCasesGiveTheseBytesAndResults) {
  for (const WriteCase& test : WRITE_CASES) {
    SCOPED_TRACE(test.name);
    TempDir dir;
    if (test.before) {
      dir.WriteFile(FILE_NAME, *test.before);
    }
    EXPECT_EQ(ProfileWrite(test.section, test.key, test.value, dir.FilePath(FILE_NAME).c_str()),
              test.result);
    // Checked before the content, so that a missing file is not read; it also catches a file that
    // should not have been created.
    ASSERT_EQ(dir.Exists(FILE_NAME), test.after.has_value());
    if (test.after) {
      EXPECT_EQ(dir.ReadFile(FILE_NAME), *test.after);
    }
  }
}

struct ReadCase {
  const char* name;
  std::optional<std::string> file;
  const char* section;
  const char* key;
  // Must stay below the 64 bytes of the test's buffer, because the byte at this index is examined
  // after the read.
  std::size_t capacity;
  const char* value;
  int result;
};

// The reader's section runs on over blank lines to the next header, unlike the writer's. It passes
// over a matching line that has no '=', so Beep finds the value of BeepTwice. Spaces in a value
// are kept and a carriage return at the end is not. Whenever the result is not PROFILE_FOUND, the
// buffer holds the default, cut to the capacity like a value.
const ReadCase READ_CASES[] = {
    {"missing file gives the default", std::nullopt, "A", "k", 32, "dflt", PROFILE_NO_FILE},
    {"header and key without regard to case", "[Jotnet/2]\n  BEEP=Yes\n", "jotnet/2", "beep", 32,
     "Yes", PROFILE_FOUND},
    {"value is not trimmed", "[A]\n  MyName= Ann Lee  \n", "A", "MyName", 32, " Ann Lee  ",
     PROFILE_FOUND},
    {"CRLF line end is not part of the value", "[A]\r\n  k=v w\r\n", "A", "k", 32, "v w",
     PROFILE_FOUND},
    {"value after the first '='", "[A]\n  k=a=b\n", "A", "k", 32, "a=b", PROFILE_FOUND},
    {"missing section", "[B]\n  k=1\n", "A", "k", 32, "dflt", PROFILE_NO_SECTION},
    {"closing bracket is part of the header", "[Jotnet/2_6712]\n  k=1\n", "Jotnet/2", "k", 32,
     "dflt", PROFILE_NO_SECTION},
    {"missing key", "[A]\n  j=1\n[B]\n  k=2\n", "A", "k", 32, "dflt", PROFILE_NO_KEY},
    {"a key line without '=' is skipped", "[A]\n  Beep\n  BeepTwice=x\n", "A", "Beep", 32, "x",
     PROFILE_FOUND},
    {"blank lines do not end the reader's section", "[A]\n\n  k=1\n", "A", "k", 32, "1",
     PROFILE_FOUND},
    {"a commented key is not found", "[A]\n;k=1\n", "A", "k", 32, "dflt", PROFILE_NO_KEY},
    {"value cut to capacity - 1", "[A]\n  k=abcdef\n", "A", "k", 4, "abc", PROFILE_FOUND},
    {"default cut to capacity - 1", std::nullopt, "A", "k", 3, "df", PROFILE_NO_FILE},
    // The continuation of a long line starts exactly with "k=1"; it is not
    // a line of its own.
    {"a key inside a long line's continuation is not found",
     "[A]\n" + LongLine(10235, "k=1") + "\n", "A", "k", 32, "dflt", PROFILE_NO_KEY},
};

TEST(ProfileRead, EdgeCasesGiveTheseValuesAndResults) {
  for (const ReadCase& test : READ_CASES) {
    SCOPED_TRACE(test.name);
    TempDir dir;
    if (test.file) {
      dir.WriteFile(FILE_NAME, *test.file);
    }
    char buffer[64];
    // The filler makes a write past the end visible: with capacity 4, "abcdef" may change the
    // first four bytes to "abc" and its zero, and the byte at index 4 must still be '#'.
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(ProfileRead(test.section, test.key, "dflt", buffer, test.capacity,
                          dir.FilePath(FILE_NAME).c_str()),
              test.result);
    EXPECT_STREQ(buffer, test.value);
    EXPECT_EQ(buffer[test.capacity], '#') << "written beyond the capacity";
  }
}

TEST(ProfileRead, FindsWhatTheWriterInsertedAboveABlankLine) {
  TempDir dir;
  const std::string path = dir.FilePath(FILE_NAME);
  dir.WriteFile(FILE_NAME, "[A]\n  k=1\n\n  j=old\n");
  char value[16];
  EXPECT_EQ(ProfileRead("A", "j", "", value, sizeof value, path.c_str()), PROFILE_FOUND);
  EXPECT_STREQ(value, "old");
  // The writer stops at the blank line and does not see j=old below it, so it adds a second j
  // above. The reader takes the first match, which is why the new value wins although the old line
  // is still in the file.
  ProfileWrite("A", "j", "new", path.c_str());
  EXPECT_EQ(ProfileRead("A", "j", "", value, sizeof value, path.c_str()), PROFILE_FOUND);
  EXPECT_STREQ(value, "new");
}

TEST(ProfileWrite, RewritesTheSameFileInPlace) {
  TempDir dir;
  const std::string path = dir.FilePath(FILE_NAME);
  dir.WriteFile(FILE_NAME, "[A]\n  k=1\n\n");
  struct stat before {};
  ASSERT_EQ(stat(path.c_str(), &before), 0);
  ASSERT_EQ(ProfileWrite("A", "k", "a much longer value than before", path.c_str()), PROFILE_FOUND);
  // Shrinks the file after it has grown; bytes of the long value would be left at the end if the
  // rewrite did not also cut the file to its new length.
  ASSERT_EQ(ProfileWrite("A", "k", "", path.c_str()), PROFILE_FOUND);
  struct stat after {};
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  // The same inode means the file was written in place; a new file renamed over the old one would
  // have another.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(dir.ReadFile(FILE_NAME), "[A]\n\n");
}

// A write that cannot be stored leaves the file as it was and says so. The
// file size limit stands in for a full disk, and holds for root as well.
TEST(ProfileWrite, AFailedWriteLeavesTheFileAndReportsIt) {
  TempDir dir;
  const std::string path = dir.FilePath(FILE_NAME);
  const std::string before = "[A]\n  k=1\n\n[B]\n  j=2\n\n";
  dir.WriteFile(FILE_NAME, before);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // SIGXFSZ ends the process by default. With the signal ignored, a write beyond the limit fails
  // with an error that ProfileWrite can return.
  const auto savedHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // The old content is 22 bytes, so the limit is 26, while the new content would need 51. Just the
  // soft limit is lowered, so it can be raised again without privileges.
  small.rlim_cur = before.size() + 4;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const int result = ProfileWrite("A", "k", "a value too long for the limit", path.c_str());
  // The limit holds for the whole process, so it and the signal handler are put back before the
  // checks, which may have to write output of their own.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, savedHandler);
  EXPECT_EQ(result, PROFILE_NO_FILE);
  EXPECT_EQ(dir.ReadFile(FILE_NAME), before);
}

// Writers on separate descriptors stand for copies of the program
// sharing one file: the lock must keep every update of both.
TEST(ProfileWrite, ConcurrentWritersLoseNothing) {
  TempDir dir;
  const std::string path = dir.FilePath(FILE_NAME);
  constexpr int WRITES = 200;
  // Holds the path by reference, which is sound because the threads are joined before the path
  // goes out of scope.
  auto writer = [&path](const char* section) {
    for (int i = 0; i < WRITES; ++i) {
      // The rising order matters, because keys match by their beginning. Key1 is written before
      // Key10 exists and stands above it, so both writing and reading Key1 meet the right line; in
      // falling order Key1 would replace the line of Key10.
      const std::string key = "Key" + std::to_string(i);
      ProfileWrite(section, key.c_str(), std::to_string(i).c_str(), path.c_str());
    }
  };
  // The first name is the beginning of the other two, so the writers also depend on the closing
  // bracket being compared. Each rewrite carries the sections of the others along, and without the
  // lock a stale copy could drop their newest keys.
  const char* const sections[] = {"Jotnet/2", "Jotnet/2_6712", "Jotnet/2_6713"};
  std::vector<std::thread> writers;
  for (const char* section : sections) {
    writers.emplace_back(writer, section);
  }
  for (std::thread& thread : writers) {
    thread.join();
  }
  for (const char* section : sections) {
    for (int i = 0; i < WRITES; ++i) {
      const std::string key = "Key" + std::to_string(i);
      char value[16];
      ASSERT_EQ(ProfileRead(section, key.c_str(), "", value, sizeof value, path.c_str()),
                PROFILE_FOUND)
          << section << " " << key;
      EXPECT_EQ(value, std::to_string(i));
    }
  }
}

TEST(ProfileWrappers, UseTheStartupSectionAndTheNamesSection) {
  TempDir dir;
  ASSERT_EQ(SettingWrite(9, "No"), PROFILE_FOUND);
  // PROFILE_NO_SECTION goes with a write that worked: the file exists by now and the names section
  // had to be appended. The setting before it created the file and so gave PROFILE_FOUND.
  ASSERT_EQ(NamesWrite("Name0001", "Ann"), PROFILE_NO_SECTION);
  EXPECT_EQ(dir.ReadFile(FILE_NAME),
            "[Jotnet/2]\n  Beep=No\n\n[Jotnet/2_Names]\n  Name0001=Ann\n\n");
  char value[16];
  EXPECT_EQ(SettingRead(9, "", value, sizeof value), PROFILE_FOUND);
  EXPECT_STREQ(value, "No");
  EXPECT_EQ(NamesRead("name0001", "", value, sizeof value), PROFILE_FOUND);
  EXPECT_STREQ(value, "Ann");
}

// What the failure reporter is told, in order.
std::vector<WrittenFile> Told;
// Returning true marks the report as taken, so later failures of the same run are counted without
// being told again.
bool TakeReport(WrittenFile file) {
  Told.push_back(file);
  return true;
}

// Settings writes that fail are told once per run of failures: a write that
// works ends the run, and the next failure is told again. A folder where
// the profile should be makes every write fail, for root as well.
TEST(ProfileWrappers, SettingsWritesThatFailAreToldOncePerRunOfFailures) {
  TempDir dir;
  // The failure counts and Told outlive a single test, so both are cleared before the first
  // failure is provoked.
  ResetWriteFailures();
  Told.clear();
  SetWriteFailureReporter(TakeReport);
  const std::string path = dir.FilePath(FILE_NAME);
  // A failed ASSERT in these lambdas returns from the lambda and not from the test, which then
  // goes on to its own checks.
  const auto blockProfile = [&] { ASSERT_EQ(::mkdir(path.c_str(), 0700), 0); };
  const auto freeProfile = [&] { ASSERT_EQ(::rmdir(path.c_str()), 0); };

  blockProfile();
  for (const char* value : {"No", "Yes", "No"}) {
    EXPECT_EQ(SettingWrite(9, value), PROFILE_NO_FILE);
  }
  EXPECT_EQ(Told, std::vector<WrittenFile>{WrittenFile::Settings});
  // The count rises with each failure although the reporter heard of one, and it is kept apart for
  // each kind of file.
  EXPECT_EQ(FailedWriteCount(WrittenFile::Settings), 3u);
  EXPECT_EQ(FailedWriteCount(WrittenFile::AddressBook), 0u);

  freeProfile();
  EXPECT_EQ(SettingWrite(9, "No"), PROFILE_FOUND);
  // The write that worked has created the profile, and mkdir fails while a file holds the name.
  ASSERT_EQ(::unlink(path.c_str()), 0);
  blockProfile();
  EXPECT_EQ(SettingWrite(9, "Yes"), PROFILE_NO_FILE);
  // A different setting that fails belongs to the same run, because the run is kept for the
  // settings as a whole: two failures here add one report, which makes two in all.
  EXPECT_EQ(SettingWrite(10, "Yes"), PROFILE_NO_FILE);
  EXPECT_EQ(Told, std::vector<WrittenFile>(2, WrittenFile::Settings));
  freeProfile();

  // Takes the reporter out again so that failures in later tests do not reach Told.
  SetWriteFailureReporter(nullptr);
  ResetWriteFailures();
}

struct FlagCase {
  const char* text;
  bool on;
  bool off;
};

// A caller has to ask for the state it means, since "maybe", "O" and "of" are neither on nor off.
// The beginning of the text decides, without regard to case: "oN!" is on and "OFFICE" is off. An
// empty text is off, and a leading space is not skipped, so " Yes" is neither.
TEST(ValueFlags, OnAndOffAreNotOpposites) {
  const FlagCase cases[] = {
      {"Yes", true, false}, {"y", true, false},      {"1", true, false},   {"on", true, false},
      {"ON", true, false},  {"oN!", true, false},    {"O", false, false},  {"No", false, true},
      {"n", false, true},   {"0", false, true},      {"Off", false, true}, {"OFFICE", false, true},
      {"", false, true},    {"maybe", false, false}, {"of", false, false}, {" Yes", false, false},
  };
  for (const FlagCase& test : cases) {
    EXPECT_EQ(ValueIsOn(test.text), test.on) << '"' << test.text << '"';
    EXPECT_EQ(ValueIsOff(test.text), test.off) << '"' << test.text << '"';
  }
}

}  // namespace
