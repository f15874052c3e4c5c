// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The logs and the profile against files planted in their place, and
// against a disk that fills up: nothing is written through a link or into
// a FIFO, start-up never waits on one, and a failed entry leaves the log
// readable and is told once.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "settings/debug_log.h"
#include "settings/log_file.h"
#include "settings/note_log.h"
#include "settings/profile.h"
#include "settings/settings.h"
#include "settings/startup_values.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr const char* DEBUG_FILE = "JOTNET2.DBG";
constexpr const char* NOTE_FILE = "JOTNET2.LOG";
constexpr const char* PROFILE_FILE = "Jotnet2.INI";
constexpr const char* SEPARATOR = "===========================================\r\n";
constexpr const char* VICTIM_TEXT = "[Jotnet/2]\n  MyName=Victim\n\n";

// The entry texts of a note log, in order, checking that the whole file is
// made of framed entries: a piece left by a failed write would end the
// list early and leave bytes over.
std::vector<std::string> NoteTexts(const std::string& log) {
  const std::string separator = SEPARATOR;
  std::vector<std::string> texts;
  std::size_t at = 0;
  while (at < log.size()) {
    const std::size_t stampEnd = log.find("\r\n", at + separator.size());
    const std::size_t close = log.find(separator, stampEnd);
    if (log.compare(at, separator.size(), separator) != 0 || stampEnd == std::string::npos ||
        close == std::string::npos) {
      ADD_FAILURE() << "not an entry at byte " << at << ": " << log.substr(at, 80);
      break;
    }
    texts.push_back(log.substr(stampEnd + 2, close - stampEnd - 2));
    at = close + separator.size();
  }
  return texts;
}

// The debug texts without their stamps.
std::vector<std::string> DebugTexts(const std::string& content) {
  std::vector<std::string> texts;
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t end = content.find("\r\n", start);
    if (end == std::string::npos) {
      end = content.size();
    }
    texts.push_back(content.substr(start + 12, end - start - 12));
    start = end + 2;
  }
  return texts;
}

template <typename Item>
int CountOf(const std::vector<Item>& items, const Item& item) {
  return static_cast<int>(std::count(items.begin(), items.end(), item));
}

// Records what the failure reporter is told.
std::vector<LogKind> Reported;
bool AcceptReport(LogKind log) {
  Reported.push_back(log);
  return true;
}
bool RefuseReport(LogKind log) {
  Reported.push_back(log);
  return false;
}
// Records what the waiting reporter is told: (waiting, count).
std::vector<std::pair<bool, unsigned long>> WaitReports;
void RecordWaiting(bool waiting, unsigned long count) {
  WaitReports.emplace_back(waiting, count);
}

class PlantedFilesTest : public testing::Test {
 protected:
  PlantedFilesTest() {
    ClearAllSettings();
    SetSettingValue(SET_DEBUG_LOG, "Yes");
    SetSettingValue(SET_LOG_JOTNET, "Yes");
    Reported.clear();
    WaitReports.clear();
    SetWriteFailureReporter(AcceptReport);
    SetNoteLogWaitReporter(RecordWaiting);
  }
  ~PlantedFilesTest() override {
    TakeWaitingNoteLogEntries();
    SetNoteLogWaitReporter(nullptr);
    SetWriteFailureReporter(nullptr);
    ClearAllSettings();
  }

  // A file outside the program's folder that a link points at.
  std::string Victim() const { return outside_.FilePath("victim"); }
  void PlantLink(const char* name, const std::string& target) const {
    ASSERT_EQ(symlink(target.c_str(), dir_.FilePath(name).c_str()), 0);
  }
  std::vector<std::string> DebugLog() const { return DebugTexts(dir_.ReadFile(DEBUG_FILE)); }

  TempDir outside_;
  TempDir dir_;  // Made last, so that the start-up values point into it.
};

TEST_F(PlantedFilesTest, ANoteLogLinkIsNeverWrittenThrough) {
  outside_.WriteFile("victim", VICTIM_TEXT);
  for (const std::string& target : {Victim(), outside_.FilePath("missing")}) {
    SCOPED_TRACE(target);
    ::unlink(dir_.FilePath(NOTE_FILE).c_str());
    PlantLink(NOTE_FILE, target);
    LogNote("<<<--- Received Jotnet !\r\nMallory\r\n");
    EXPECT_EQ(outside_.ReadFile("victim"), VICTIM_TEXT);
    EXPECT_FALSE(outside_.Exists("missing")) << "the link's target was created";
  }
  const std::string refused = "Refused " + dir_.FilePath(NOTE_FILE) + ": a symbolic link";
  EXPECT_EQ(CountOf(DebugLog(), refused), 2);
  EXPECT_EQ(CountOf(DebugLog(), std::string("Error Opening JotnetLog")), 2);
  EXPECT_TRUE(Reported.empty()) << "a refusal is no failed write";
}

// The first line of a run removes whatever stands at the debug log's name
// (a link goes, its target stays); a link planted after that is refused.
TEST_F(PlantedFilesTest, ADebugLogLinkIsNeverWrittenThrough) {
  outside_.WriteFile("victim", VICTIM_TEXT);
  PlantLink(DEBUG_FILE, Victim());
  WriteDebugLine("first of the run");
  EXPECT_EQ(outside_.ReadFile("victim"), VICTIM_TEXT);
  EXPECT_EQ(DebugLog(), std::vector<std::string>{"first of the run"});

  ::unlink(dir_.FilePath(DEBUG_FILE).c_str());
  PlantLink(DEBUG_FILE, Victim());
  WriteDebugLine("peer's text");
  EXPECT_EQ(outside_.ReadFile("victim"), VICTIM_TEXT);
  ::unlink(dir_.FilePath(DEBUG_FILE).c_str());
  PlantLink(DEBUG_FILE, outside_.FilePath("missing"));
  WriteDebugLine("peer's text");
  EXPECT_FALSE(outside_.Exists("missing"));
}

// A profile that is a link gives the defaults and takes no write: neither
// the settings of the file it points at nor a new file there.
TEST_F(PlantedFilesTest, AProfileLinkIsNeitherReadNorWritten) {
  outside_.WriteFile("victim", VICTIM_TEXT);
  PlantLink(PROFILE_FILE, Victim());
  char value[64];
  EXPECT_EQ(SettingRead(SET_MY_NAME, "default", value, sizeof value), PROFILE_NO_FILE);
  EXPECT_STREQ(value, "default");
  EXPECT_EQ(SettingWrite(SET_MY_NAME, "Mallory"), PROFILE_NO_FILE);
  EXPECT_EQ(NamesWrite("Name0001", "Mallory"), PROFILE_NO_FILE);
  EXPECT_EQ(outside_.ReadFile("victim"), VICTIM_TEXT);
  const std::string refused = "Refused " + dir_.FilePath(PROFILE_FILE) + ": a symbolic link";
  EXPECT_EQ(CountOf(DebugLog(), refused), 3);
}

// A FIFO in place of the profile: start-up reads the defaults at once
// instead of waiting for a writer for ever, and every access is refused.
TEST_F(PlantedFilesTest, AProfileFifoGivesTheDefaultsWithoutWaiting) {
  ASSERT_EQ(mkfifo(dir_.FilePath(PROFILE_FILE).c_str(), 0600), 0);
  const std::string program = dir_.FilePath("jotnet2");
  const char* argv[] = {program.c_str(), nullptr};
  const StartupValues values = PrepareStartup(program.c_str(), 1, argv);
  EXPECT_EQ(values.mainSection, "Jotnet/2");
  EXPECT_EQ(values.portText, "6711");
  EXPECT_EQ(ListenPortRefusal(), "");

  char value[64];
  EXPECT_EQ(SettingRead(SET_BEEP, "Yes", value, sizeof value), PROFILE_NO_FILE);
  EXPECT_STREQ(value, "Yes");
  EXPECT_EQ(SettingWrite(SET_BEEP, "No"), PROFILE_NO_FILE);
  struct stat status {};
  ASSERT_EQ(lstat(dir_.FilePath(PROFILE_FILE).c_str(), &status), 0);
  EXPECT_TRUE(S_ISFIFO(status.st_mode));
  // One line for each of the four accesses.
  const std::string refused = "Refused " + dir_.FilePath(PROFILE_FILE) + ": not a regular file";
  EXPECT_EQ(CountOf(DebugLog(), refused), 4);
}

TEST_F(PlantedFilesTest, ANoteLogThatIsNoRegularFileIsRefused) {
  ASSERT_EQ(mkfifo(dir_.FilePath(NOTE_FILE).c_str(), 0600), 0);
  LogNote("into a FIFO");
  ASSERT_EQ(::unlink(dir_.FilePath(NOTE_FILE).c_str()), 0);
  ASSERT_EQ(mkdir(dir_.FilePath(NOTE_FILE).c_str(), 0700), 0);
  LogNote("into a folder");
  const std::string refused = "Refused " + dir_.FilePath(NOTE_FILE) + ": not a regular file";
  EXPECT_EQ(CountOf(DebugLog(), refused), 2);
  EXPECT_EQ(CountOf(DebugLog(), std::string("Error Opening JotnetLog")), 2);
}

// Entries that cannot be written whole leave the note log as it was; the
// run of failures is told once in the debug log and once to the reporter,
// and told again after the log has worked in between.
TEST_F(PlantedFilesTest, FailedNoteEntriesLeaveTheLogReadableAndAreToldOnce) {
  LogNote("before");
  const std::string before = dir_.ReadFile(NOTE_FILE);
  const std::string big(400, 'n');
  {
    // Room for the debug lines, not for a big entry.
    FileSizeLimit limit(before.size() + 300);
    for (int i = 0; i < 3; ++i) {
      LogNote(big.c_str());
    }
    EXPECT_EQ(dir_.ReadFile(NOTE_FILE), before);
  }
  EXPECT_EQ(CountOf(DebugLog(), std::string("Error Writing JotnetLog")), 1);
  EXPECT_EQ(Reported, std::vector<LogKind>{LogKind::NoteLog});

  LogNote("after");
  {
    FileSizeLimit limit(dir_.ReadFile(NOTE_FILE).size() + 300);
    LogNote(big.c_str());
  }
  EXPECT_EQ(NoteTexts(dir_.ReadFile(NOTE_FILE)), (std::vector<std::string>{"before", "after"}));
  EXPECT_EQ(CountOf(DebugLog(), std::string("Error Writing JotnetLog")), 2);
  EXPECT_EQ(Reported, (std::vector<LogKind>{LogKind::NoteLog, LogKind::NoteLog}));
}

// A report that does not get through (no window yet) is tried again with
// the next failure, until one is taken; the debug line stays single.
TEST_F(PlantedFilesTest, AReportThatIsNotTakenIsTriedAgain) {
  SetWriteFailureReporter(RefuseReport);
  LogNote("before");
  const std::string big(400, 'n');
  FileSizeLimit limit(dir_.ReadFile(NOTE_FILE).size() + 300);
  LogNote(big.c_str());
  LogNote(big.c_str());
  SetWriteFailureReporter(AcceptReport);
  LogNote(big.c_str());
  LogNote(big.c_str());
  EXPECT_EQ(Reported, std::vector<LogKind>(3, LogKind::NoteLog));
  EXPECT_EQ(CountOf(DebugLog(), std::string("Error Writing JotnetLog")), 1);
}

TEST_F(PlantedFilesTest, AFailedDebugLineIsCutBackAndReported) {
  WriteDebugLine("first");
  const std::string before = dir_.ReadFile(DEBUG_FILE);
  const std::string longLine(200, 'd');
  {
    FileSizeLimit limit(before.size() + 100);
    WriteDebugLine(longLine.c_str());
    WriteDebugLine(longLine.c_str());
  }
  EXPECT_EQ(dir_.ReadFile(DEBUG_FILE), before);
  EXPECT_EQ(Reported, std::vector<LogKind>{LogKind::DebugLog});
}

// A note that its window holds is answered even while the log cannot be
// written: its entry waits, bounded, in memory, is told once, and goes into
// the log in arrival order, ahead of any later entry, once the log takes
// entries again; the end of the wait is told too. Entries of other kinds
// are lost as before while the log cannot be written.
struct Unwritable {
  const char* name;
  void (*block)(const TempDir& dir);
  void (*unblock)(const TempDir& dir);
};

void PlantFifo(const TempDir& dir) {
  ASSERT_EQ(mkfifo(dir.FilePath(NOTE_FILE).c_str(), 0600), 0);
}
void RemoveFifo(const TempDir& dir) {
  ASSERT_EQ(::unlink(dir.FilePath(NOTE_FILE).c_str()), 0);
}

class WaitingEntries : public PlantedFilesTest, public testing::WithParamInterface<Unwritable> {};

TEST_P(WaitingEntries, AreWrittenInArrivalOrderOnceTheLogTakesThem) {
  if (std::string(GetParam().name) == "FullDisk") {
    LogNote("before");
    std::unique_ptr<FileSizeLimit> limit =
        std::make_unique<FileSizeLimit>(dir_.ReadFile(NOTE_FILE).size() + 300);
    const std::string big(400, 'n');
    EXPECT_EQ(LogAnsweredNote(big.c_str()), NoteLogged::Waiting);
    EXPECT_EQ(LogAnsweredNote("second"), NoteLogged::Waiting) << "behind the first, in order";
    EXPECT_FALSE(LogNote("a sent note, lost as before"));
    EXPECT_EQ(WriteWaitingNoteLogEntries(), 2u);
    limit.reset();
    EXPECT_TRUE(LogNote("after"));
    EXPECT_EQ(NoteTexts(dir_.ReadFile(NOTE_FILE)),
              (std::vector<std::string>{"before", big, "second", "after"}));
  } else {
    GetParam().block(dir_);
    EXPECT_EQ(LogAnsweredNote("first"), NoteLogged::Waiting);
    EXPECT_EQ(LogAnsweredNote("second"), NoteLogged::Waiting);
    EXPECT_EQ(WriteWaitingNoteLogEntries(), 2u);
    GetParam().unblock(dir_);
    EXPECT_EQ(WriteWaitingNoteLogEntries(), 0u);
    EXPECT_EQ(LogAnsweredNote("third"), NoteLogged::Written);
    EXPECT_EQ(NoteTexts(dir_.ReadFile(NOTE_FILE)),
              (std::vector<std::string>{"first", "second", "third"}));
  }
  EXPECT_EQ(WaitReports, (std::vector<std::pair<bool, unsigned long>>{{true, 1}, {false, 2}}));
  EXPECT_TRUE(TakeWaitingNoteLogEntries().empty());
}

INSTANTIATE_TEST_SUITE_P(Logs, WaitingEntries,
                         testing::Values(Unwritable{"Fifo", PlantFifo, RemoveFifo},
                                         Unwritable{"FullDisk", nullptr, nullptr}),
                         [](const testing::TestParamInfo<Unwritable>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(PlantedFilesTest, WaitingEntriesAreBoundedAndThoseLeftAreTakenInOrder) {
  PlantFifo(dir_);
  const std::string large(64 * 1024, 'w');
  int waiting = 0;
  while (LogAnsweredNote(large.c_str()) == NoteLogged::Waiting) {
    ASSERT_LT(++waiting, 1000) << "no bound";
  }
  EXPECT_GT(waiting, 0);
  EXPECT_EQ(LogAnsweredNote(large.c_str()), NoteLogged::Lost);
  const std::vector<std::string> left = TakeWaitingNoteLogEntries();
  ASSERT_EQ(left.size(), static_cast<std::size_t>(waiting));
  EXPECT_EQ(NoteTexts(left.front()), std::vector<std::string>{large});
  SetSettingValue(SET_LOG_JOTNET, "No");
  EXPECT_EQ(LogAnsweredNote("off"), NoteLogged::Off);
}

// A small tmpfs of its own, mounted for the test and gone after it.
class SmallDisk {
 public:
  explicit SmallDisk(const std::string& path) : path_(path) {
    mkdir(path_.c_str(), 0700);
    if (mount("tmpfs", path_.c_str(), "tmpfs", 0, "size=64k,mode=0700") == 0) {
      mounted_ = true;
    } else {
      error_ = std::strerror(errno);
    }
  }
  ~SmallDisk() {
    if (mounted_) {
      umount2(path_.c_str(), MNT_DETACH);
    }
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool Mounted() const { return mounted_; }
  const std::string& Error() const { return error_; }

  // Writes a filler file until the disk is full.
  void Fill() const {
    std::ofstream filler(path_ + "/filler", std::ios::binary);
    const std::string block(1024, 'f');
    while (filler.write(block.data(), block.size()) && filler.flush()) {
    }
  }
  void Free() const { ::unlink((path_ + "/filler").c_str()); }

 private:
  std::string path_;
  bool mounted_ = false;
  std::string error_;
};

// The real thing: the program's folder on a disk that fills up. No entry is
// left half written, the profile keeps its bytes, and once there is room
// again every entry of the log reads back.
TEST_F(PlantedFilesTest, AFullDiskLosesEntriesWholeAndKeepsTheLogReadable) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "mounting a small tmpfs needs root; the file size limit tests above cover "
                    "the failed write";
  }
  const SmallDisk disk(outside_.FilePath("disk"));
  if (!disk.Mounted()) {
    GTEST_SKIP() << "cannot mount a tmpfs here: " << disk.Error();
  }
  const std::string folder = outside_.FilePath("disk") + "/";
  SetStartupValues(StartupValues{folder, folder + PROFILE_FILE, "6711", "Jotnet/2"});
  SettingWrite(SET_MY_NAME, "Eve");
  LogNote("before");
  const std::string profile = outside_.ReadFile("disk/Jotnet2.INI");
  const std::string logged = outside_.ReadFile("disk/JOTNET2.LOG");

  disk.Fill();
  const std::string big(8192, 'n');
  for (int i = 0; i < 3; ++i) {
    LogNote(big.c_str());
  }
  EXPECT_EQ(SettingWrite(SET_AUTO_TEXT, big.c_str()), PROFILE_NO_FILE);
  EXPECT_EQ(outside_.ReadFile("disk/JOTNET2.LOG"), logged);
  EXPECT_EQ(outside_.ReadFile("disk/Jotnet2.INI"), profile);
  EXPECT_EQ(CountOf(Reported, LogKind::NoteLog), 1);

  disk.Free();
  LogNote("after");
  EXPECT_EQ(NoteTexts(outside_.ReadFile("disk/JOTNET2.LOG")),
            (std::vector<std::string>{"before", "after"}));
  SetStartupValues(StartupValues{dir_.Path(), dir_.FilePath(PROFILE_FILE), "6711", "Jotnet/2"});
}

}  // namespace
