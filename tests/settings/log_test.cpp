// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The debug log and the note log: line and entry formats, the per-run
// rules of the debug log, and the share mode that keeps writers apart.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/dos/share_file.h"
#include "settings/debug_log.h"
#include "settings/note_log.h"
#include "settings/settings.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr const char* DEBUG_FILE = "JOTNET2.DBG";
constexpr const char* NOTE_FILE = "JOTNET2.LOG";
constexpr const char* SEPARATOR = "===========================================\r\n";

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

// Splits at CR LF. A log ending in CR LF gives no empty last line, while an unfinished last line
// is kept, so that a cut-off write shows up in the comparison.
std::vector<std::string> LinesOf(const std::string& content) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < content.size()) {
    const std::size_t end = content.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(content.substr(start));
      break;
    }
    lines.push_back(content.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// Strips the "hh:mm:ss.hh " stamps of a debug log, checking their form.
std::vector<std::string> DebugTexts(const std::string& content) {
  static const std::regex stamp("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d ");
  std::vector<std::string> texts;
  for (const std::string& line : LinesOf(content)) {
    EXPECT_TRUE(std::regex_search(line, stamp)) << line;
    // The stamp hh:mm:ss.hh and its space are 12 characters. A failed check above does not stop
    // the loop, so min keeps substr from throwing on a shorter line.
    texts.push_back(line.substr(std::min<std::size_t>(12, line.size())));
  }
  return texts;
}

class LogTest : public testing::Test {
 protected:
  LogTest() {
    // Settings outlive a test, so they are cleared on both sides of it. dir_ is already in place
    // here, as members are built before the constructor's body runs.
    ClearAllSettings();
    SetSettingValue(SET_DEBUG_LOG, "Yes");
    SetSettingValue(SET_LOG_JOTNET, "Yes");
  }
  ~LogTest() override { ClearAllSettings(); }

  std::string DebugLog() const { return dir_.ReadFile(DEBUG_FILE); }

  TempDir dir_;
};

TEST(DebugLineText, StampsCutsAndKeepsTheBytes) {
  const DATETIME time = FourthOfJuly();
  EXPECT_EQ(DebugLineText(time, "Starting"), "09:05:03.07 Starting\r\n");
  EXPECT_EQ(DebugLineText(time, ""), "09:05:03.07 \r\n");
  EXPECT_EQ(DebugLineText(time, "two\r\nlines"), "09:05:03.07 two\r\nlines\r\n");
  const std::string longText = std::string(200, 'x') + std::string(100, 'y');
  const std::string line = DebugLineText(time, longText.c_str());
  // The text is cut to 200 bytes, so none of the y's remain: 12 for the stamp, 200 of text and 2
  // for CR LF make 214.
  EXPECT_EQ(line, "09:05:03.07 " + std::string(200, 'x') + "\r\n");
  EXPECT_EQ(line.size(), 214u);
}

TEST(NoteLogEntry, FramesTheTextWithYearFirstStamp) {
  // The entry adds no line end of its own after the text, so the closing separator follows "hello"
  // directly; a caller wanting a break there ends its text with one.
  EXPECT_EQ(NoteLogEntry(FourthOfJuly(), "<<<--- Received Jotnet !\r\nhello"),
            std::string(SEPARATOR) + "2026/07/4 09:05:03.07\r\n<<<--- Received Jotnet !\r\nhello" +
                SEPARATOR);
}

TEST_F(LogTest, DebugLinesGoToTheProgramDirectoryOwnerOnly) {
  WriteDebugLine("first");
  WriteDebugLineF("Socket [%ld] ix=%d", 6711L, 0);
  EXPECT_EQ(DebugTexts(DebugLog()), (std::vector<std::string>{"first", "Socket [6711] ix=0"}));
  struct stat status {};
  ASSERT_EQ(stat(dir_.FilePath(DEBUG_FILE).c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(LogTest, DebugLogOffTouchesNothingAndCountsNothing) {
  dir_.WriteFile(DEBUG_FILE, "previous run\r\n");
  for (const char* off : {"No", "", "0", "off"}) {
    SetSettingValue(SET_DEBUG_LOG, off);
    // One more than a run's limit of 10000 lines: if dropped lines counted, the line written under
    // "maybe" below would be lost. That line also shows that "maybe" switches the log on, and that
    // the old file goes only when a line is really written.
    for (int i = 0; i < 10001; ++i) {
      WriteDebugLine("dropped");
    }
  }
  EXPECT_EQ(DebugLog(), "previous run\r\n");
  SetSettingValue(SET_DEBUG_LOG, "maybe");
  WriteDebugLine("counted from zero");
  EXPECT_EQ(DebugTexts(DebugLog()), std::vector<std::string>{"counted from zero"});
}

// A line that must be kept is written with the log off and outside the
// line limit, as the run's first line; the switch still holds for the rest.
TEST_F(LogTest, ALineKeptAlwaysIsWrittenWithTheLogOffAndPastTheLimit) {
  dir_.WriteFile(DEBUG_FILE, "previous run\r\n");
  SetDebugLogging(false, 10);
  WriteDebugLineAlways("moved a file");
  WriteDebugLine("off");
  SetDebugLogging(true, 1);
  WriteDebugLine("on");
  WriteDebugLine("past the limit");
  WriteDebugLineAlways("moved another");
  EXPECT_EQ(DebugTexts(DebugLog()),
            (std::vector<std::string>{"moved a file", "on", "moved another"}));
}

TEST_F(LogTest, FirstLineOfARunDeletesTheFileAndReenablingAppends) {
  dir_.WriteFile(DEBUG_FILE, "previous run\r\n");
  WriteDebugLine("one");
  SetSettingValue(SET_DEBUG_LOG, "No");
  WriteDebugLine("off");
  SetSettingValue(SET_DEBUG_LOG, "Yes");
  WriteDebugLine("two");
  EXPECT_EQ(DebugTexts(DebugLog()), (std::vector<std::string>{"one", "two"}));
  // Deleting the old file is tied to the first line of a run, not to the switch; this reset makes
  // the next line a first line again.
  ResetDebugLogState();
  WriteDebugLine("next run");
  EXPECT_EQ(DebugTexts(DebugLog()), std::vector<std::string>{"next run"});
}

TEST_F(LogTest, AtMostTenThousandLinesPerRun) {
  for (int i = 1; i <= 10001; ++i) {
    WriteDebugLineF("%d", i);
  }
  const std::vector<std::string> texts = LinesOf(DebugLog());
  ASSERT_EQ(texts.size(), 10000u);
  // The limit keeps the earliest lines: number 10001 is the one lost.
  EXPECT_EQ(texts.back().substr(12), "10000");
}

// The log keeps to what it is told, whatever the setting's copy says.
TEST_F(LogTest, TheLogKeepsToTheSwitchAndTheLineLimitItIsGiven) {
  SetDebugLogging(true, 2);
  for (int i = 1; i <= 3; ++i) {
    WriteDebugLineF("%d", i);
  }
  EXPECT_EQ(DebugTexts(DebugLog()), (std::vector<std::string>{"1", "2"}));
  ResetDebugLogState();
  // After the reset a written line would delete the file, so finding 1 and 2 still there proves
  // that nothing was written. The limit of 10 leaves the switch as the sole cause.
  SetDebugLogging(false, 10);
  WriteDebugLine("off");
  EXPECT_EQ(DebugTexts(DebugLog()), (std::vector<std::string>{"1", "2"}));
}

// The share mode: while another descriptor holds the file open, a line is
// tried three times and then lost; the next line tries again.
TEST_F(LogTest, ADebugLineIsDroppedWhileTheFileIsHeld) {
  // Uses up the run's first line, which deletes the file, before the holder opens it; otherwise
  // the line written afterwards would start the file anew.
  WriteDebugLine("before");
  {
    ShareFile holder;
    ASSERT_TRUE(holder.OpenDenyWrite(dir_.FilePath(DEBUG_FILE).c_str(), 0600));
    WriteDebugLine("while held");
  }
  WriteDebugLine("after");
  EXPECT_EQ(DebugTexts(DebugLog()), (std::vector<std::string>{"before", "after"}));
}

// Threads of one process are kept apart like copies: no line is mixed with
// another, whatever the share mode costs in dropped lines.
TEST_F(LogTest, LinesOfConcurrentThreadsNeverMix) {
  constexpr int THREADS = 4;
  constexpr int LINES = 50;
  std::vector<std::thread> writers;
  for (int thread = 0; thread < THREADS; ++thread) {
    writers.emplace_back([thread] {
      // 159 bytes, below the cut at 200, so a line that does not match the pattern below was not
      // shortened by the length limit.
      const std::string text = "thread " + std::to_string(thread) + " " + std::string(150, 'z');
      for (int i = 0; i < LINES; ++i) {
        WriteDebugLine(text.c_str());
      }
    });
  }
  for (std::thread& writer : writers) {
    writer.join();
  }
  const std::vector<std::string> texts = DebugTexts(DebugLog());
  EXPECT_FALSE(texts.empty());
  // An exact count cannot be asked for, since a line is given up after three tries while another
  // thread holds the file.
  EXPECT_LE(texts.size(), static_cast<std::size_t>(THREADS * LINES));
  static const std::regex whole("^thread [0-3] z{150}$");
  for (const std::string& text : texts) {
    EXPECT_TRUE(std::regex_match(text, whole)) << text;
  }
}

TEST_F(LogTest, NoteEntriesAreFramedStampedAndKept) {
  dir_.WriteFile(NOTE_FILE, "earlier runs\r\n");
  LogNote(">>>--- Sent Jotnet\r\n");
  LogNote("< >--- AutoReply");
  const std::string stamp = "\\d{4}/\\d\\d/\\d{1,2} \\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\r\\n";
  const std::string separator = "={43}\\r\\n";
  // Two separators meet between the entries, the closing one of the first and the opening one of
  // the second. Unlike the debug log, this file keeps what was there before the run's first entry.
  const std::regex log("earlier runs\\r\\n" + separator + stamp + ">>>--- Sent Jotnet\\r\\n" +
                       separator + separator + stamp + "< >--- AutoReply" + separator);
  EXPECT_TRUE(std::regex_match(dir_.ReadFile(NOTE_FILE), log)) << dir_.ReadFile(NOTE_FILE);
  EXPECT_EQ(DebugTexts(DebugLog()),
            (std::vector<std::string>{"Logging Jotnet ----", "Logging Jotnet ----"}));
}

// The stamp is the local date; taken around the entry so that a midnight
// in between cannot fail the test.
TEST_F(LogTest, NoteStampIsTheLocalDate) {
  auto today = [] {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[32];
    std::snprintf(date, sizeof date, "%d/%02d/%d ", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday);
    return std::string(date);
  };
  const std::string before = today();
  LogNote("dated");
  const std::string after = today();
  const std::string log = dir_.ReadFile(NOTE_FILE);
  const std::size_t dateStart = std::string(SEPARATOR).size();
  // The file opens with a 45-byte separator, then the stamp; the length takes in the space after
  // the date, since today() ends with one.
  const std::string stamp = log.substr(dateStart, log.find(' ', dateStart) + 1 - dateStart);
  EXPECT_TRUE(stamp == before || stamp == after) << stamp;
}

TEST_F(LogTest, NoteLogOffWritesOnlyTheDebugLine) {
  SetSettingValue(SET_LOG_JOTNET, "No");
  LogNote("not logged");
  EXPECT_FALSE(dir_.Exists(NOTE_FILE));
  EXPECT_EQ(DebugTexts(DebugLog()), std::vector<std::string>{"Logging Jotnet ----"});
}

TEST_F(LogTest, ANewNoteLogIsTheOwnersAlone) {
  LogNote("private");
  struct stat status {};
  ASSERT_EQ(stat(dir_.FilePath(NOTE_FILE).c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(LogTest, ANoteEntryIsDroppedWhileTheFileIsHeld) {
  ShareFile holder;
  ASSERT_TRUE(holder.OpenDenyWrite(dir_.FilePath(NOTE_FILE).c_str(), 0600));
  LogNote("lost");
  holder.Close();
  // The holder created the file when it opened it, so it is there but empty.
  EXPECT_EQ(dir_.ReadFile(NOTE_FILE), "");
  EXPECT_EQ(DebugTexts(DebugLog()),
            (std::vector<std::string>{"Logging Jotnet ----", "Error Opening JotnetLog"}));
}

// A burst of entries shares one open of the log: entries from any thread
// meanwhile go to it in order, others are kept out (deny-write) only for
// the burst, and the log is free again once it ends.
TEST_F(LogTest, ABurstOfNoteEntriesKeepsTheLogOpenUntilItEnds) {
  dir_.WriteFile(NOTE_FILE, "earlier runs\r\n");
  // Declared outside the block so that the same object can try the log both during the burst and
  // after it.
  ShareFile other;
  {
    const NoteLogBurst burst;
    LogNote("first");
    // Joining at once fixes the order: "second" is written before "third" is.
    std::thread([] { LogNote("second"); }).join();
    LogNote("third");
    EXPECT_FALSE(other.OpenDenyWrite(dir_.FilePath(NOTE_FILE).c_str(), 0600))
        << "held deny-write for the burst";
  }
  EXPECT_TRUE(other.OpenDenyWrite(dir_.FilePath(NOTE_FILE).c_str(), 0600));
  // Has to be closed first, or the entry below would be dropped because the log is held.
  other.Close();
  LogNote("after");
  const std::string stamp = "\\d{4}/\\d\\d/\\d{1,2} \\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\r\\n";
  const std::string separator = "={43}\\r\\n";
  std::string expected = "earlier runs\\r\\n";
  for (const char* text : {"first", "second", "third", "after"}) {
    expected += separator + stamp + text + separator;
  }
  EXPECT_TRUE(std::regex_match(dir_.ReadFile(NOTE_FILE), std::regex(expected)))
      << dir_.ReadFile(NOTE_FILE);
}

}  // namespace
