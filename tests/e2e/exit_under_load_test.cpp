// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The real program under load and at its end: a signal during a flood ends
// it with status 0 and every note it answered in the note log, a kill loses
// no answered note either, memory stays bounded whatever is sent, and a
// signal in its first moments is handled like any other.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/load_peers.h"
#include "tests/e2e/program_copy.h"

namespace {

using load_peers::Flood;
using load_peers::LoopbackHost;
using load_peers::SendFrom;
using program_copy::ProgramCopy;
using test_harness::WaitUntil;

// How often each note text stands in the note log as a received note.
std::map<std::string, int> LoggedNotes(const std::string& log) {
  std::map<std::string, int> logged;
  for (const auto& entry : program_copy::NoteLogEntries(log)) {
    // The entry ends with the note and "\r\n"; the title before it ends
    // with asctime's line feed and "\r\n".
    const std::size_t end = entry.text.size() - 2;
    const std::size_t start = entry.text.rfind("\n\r\n", end) + 3;
    ++logged[entry.text.substr(start, end - start)];
  }
  return logged;
}

bool SignalsBlocked(const std::string& mask) {
  if (mask.empty()) {
    return false;
  }
  const unsigned long long bits = std::stoull(mask, nullptr, 16);
  const auto blocked = [bits](int signal) { return (bits >> (signal - 1)) & 1; };
  return blocked(SIGTERM) && blocked(SIGINT) && blocked(SIGHUP);
}

class SignalDuringAFlood : public testing::TestWithParam<int> {};

TEST_P(SignalDuringAFlood, EndsWithStatus0AndEveryAnsweredNoteLoggedOnce) {
  ProgramCopy copy(program_copy::ProfileSettings{{"MyName", "Eve"}, {"Beep", "No"}});
  ASSERT_TRUE(copy.Start()) << copy.Output();
  Flood flood(copy.Port(), 20, 3000);
  ASSERT_TRUE(WaitUntil([&] { return flood.Answered() >= 100; })) << flood.Answered();
  copy.Signal(GetParam());
  EXPECT_EQ(copy.WaitForExit(), 0) << copy.Output();
  flood.Stop();
  const std::set<std::string> answered = flood.AnsweredNotes();
  const std::map<std::string, int> logged = LoggedNotes(copy.NoteLog());
  int missing = 0;
  for (const std::string& note : answered) {
    const auto found = logged.find(note);
    missing += found == logged.end() ? 1 : 0;
    if (found != logged.end()) {
      EXPECT_EQ(found->second, 1) << note;
    }
  }
  EXPECT_EQ(missing, 0) << "of " << answered.size() << " answered";
  EXPECT_EQ(logged.size(), answered.size()) << "logged but never answered";
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalDuringAFlood, testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::string(strsignal(info.param)).substr(0, 4) +
                                  std::to_string(info.param);
                         });

TEST(ProgramUnderLoad, AKillRightAfterTheAnswersLosesNoAnsweredNote) {
  ProgramCopy copy(program_copy::ProfileSettings{{"MyName", "Eve"}, {"Beep", "No"}});
  ASSERT_TRUE(copy.Start()) << copy.Output();
  constexpr int NOTES = 30;
  for (int i = 0; i < NOTES; ++i) {
    ASSERT_EQ(program_copy::SendNote(copy.Port(),
                                     program_copy::NoteMessage("Bob", "kept " + std::to_string(i))),
              "OK\r\n");
  }
  copy.Signal(SIGKILL);
  copy.WaitForExit();
  const std::map<std::string, int> logged = LoggedNotes(copy.NoteLog());
  for (int i = 0; i < NOTES; ++i) {
    EXPECT_EQ(logged.count("kept " + std::to_string(i)), 1u) << i;
  }
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool SANITIZED = true;
#else
constexpr bool SANITIZED = false;
#endif

TEST(ProgramUnderLoad, MemoryStaysBoundedAfter10000Notes) {
  if (SANITIZED) {
    GTEST_SKIP() << "a sanitizer's own memory would be measured too";
  }
  ProgramCopy copy(program_copy::ProfileSettings{{"MyName", "Eve"}, {"Beep", "No"}});
  ASSERT_TRUE(copy.Start()) << copy.Output();
  std::atomic<int> sent{0};
  std::vector<std::thread> peers;
  for (int peer = 0; peer < 4; ++peer) {
    peers.emplace_back([&, peer] {
      const std::string message = program_copy::NoteMessage("Peer", std::string(3000, 'x'));
      while (sent.fetch_add(1) < 10000) {
        SendFrom(LoopbackHost(2 + peer), copy.Port(), message);
      }
    });
  }
  for (std::thread& peer : peers) {
    peer.join();
  }
  // The window thread may still be making windows for the notes answered
  // last: the peak is read once the memory has stopped growing for a while.
  long settled = 0;
  int steady = 0;
  for (int look = 0; look < 150 && steady < 5; ++look) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const long now = std::stol(copy.Status("VmRSS"));
    steady = now <= settled ? steady + 1 : 0;
    settled = std::max(settled, now);
  }
  const std::string peak = copy.Status("VmHWM");
  ASSERT_FALSE(peak.empty());
  EXPECT_LT(std::stol(peak), 150L * 1024) << peak;
  copy.Signal(SIGTERM);
  EXPECT_EQ(copy.WaitForExit(), 0);
}

TEST(ProgramStart, TheLauncherBlocksTheSignalsBeforeTheProgramProperRuns) {
  // The launcher beside a program proper that only shows the signal mask it
  // was started with: grep, reading its own status. (A shell would clear
  // the mask before it could show it.)
  const std::filesystem::path grep =
      std::filesystem::exists("/usr/bin/grep") ? "/usr/bin/grep" : "/bin/grep";
  if (!std::filesystem::exists(grep)) {
    GTEST_SKIP() << "no grep to stand in for the program proper";
  }
  ProgramCopy copy(program_copy::ProfileSettings{});
  const auto dir = copy.Dir() / "launched";
  std::filesystem::create_directory(dir);
  std::filesystem::copy_file(program_copy::BuildDir() / "jotnet2", dir / "jotnet2");
  std::filesystem::create_symlink(grep, dir / "jotnet2-main");
  const test_harness::ChildResult run = test_harness::RunChild(
      {.arguments = {(dir / "jotnet2").string(), "SigBlk", "/proc/self/status"}});
  ASSERT_EQ(run.exitStatus, 0) << run.output;
  const std::string& mask = run.output;
  ASSERT_EQ(mask.rfind("SigBlk:", 0), 0u) << mask;
  EXPECT_TRUE(SignalsBlocked(mask.substr(mask.find_first_not_of(" \t", 7)))) << mask;
}

TEST(ProgramStart, ASignalInTheFirstMomentsEndsTheProgramInOrder) {
  ProgramCopy copy(program_copy::ProfileSettings{{"MyName", "Eve"}});
  copy.Launch();
  ASSERT_TRUE(WaitUntil([&] { return SignalsBlocked(copy.Status("SigBlk")); }));
  copy.Signal(SIGTERM);
  EXPECT_EQ(copy.WaitForExit(), 0) << copy.Output();
}

}  // namespace
