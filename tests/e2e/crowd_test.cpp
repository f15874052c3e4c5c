// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The real program under a crowd of addresses: however many addresses
// flood it, a note from one more is answered and logged, the flood's notes
// beyond the bound of note windows are answered and logged too, and memory
// stays bounded.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <set>
#include <string>
#include <thread>

#include "tests/e2e/load_peers.h"
#include "tests/e2e/program_copy.h"
#include "tests/support/harness/wait.h"

namespace {

using load_peers::Flood;
using load_peers::LoopbackHost;
using load_peers::SendFrom;
using program_copy::ProgramCopy;
using test_harness::WaitUntil;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool SANITIZED = true;
#else
constexpr bool SANITIZED = false;
#endif

// The note windows the program opens at most; the notes past them wait in
// the note history.
constexpr int NOTE_WINDOWS_BOUND = 256;

// How often each note text stands in the note log as a received note.
std::map<std::string, int> LoggedNotes(const std::string& log) {
  std::map<std::string, int> logged;
  for (const auto& entry : program_copy::NoteLogEntries(log)) {
    const std::size_t end = entry.text.size() - 2;
    const std::size_t start = entry.text.rfind("\n\r\n", end) + 3;
    ++logged[entry.text.substr(start, end - start)];
  }
  return logged;
}

TEST(ProgramUnderACrowd,
     AnswersANewAddressAndEveryNoteBeyondTheWindowsBesideFortyFloodingAddresses) {
  ProgramCopy copy(program_copy::ProfileSettings{{"MyName", "Eve"}, {"Beep", "No"}});
  ASSERT_TRUE(copy.Start()) << copy.Output();
  Flood flood(copy.Port(), 40, 100);
  ASSERT_TRUE(WaitUntil([&] { return flood.Answered() > 2 * NOTE_WINDOWS_BOUND; }))
      << flood.Answered();
  const std::string newcomer = "a note from an address of its own";
  EXPECT_EQ(SendFrom(LoopbackHost(200), copy.Port(), program_copy::NoteMessage("Ann", newcomer)),
            "OK\r\n");
  EXPECT_EQ(LoggedNotes(copy.NoteLog()).count(newcomer), 1u) << "logged before its answer";
  flood.Stop();
  const std::set<std::string> answered = flood.AnsweredNotes();
  const std::map<std::string, int> logged = LoggedNotes(copy.NoteLog());
  int missing = 0;
  for (const std::string& note : answered) {
    missing += logged.count(note) == 0 ? 1 : 0;
  }
  EXPECT_EQ(missing, 0) << "of " << answered.size() << " answered";
  EXPECT_GT(answered.size(), static_cast<std::size_t>(2 * NOTE_WINDOWS_BOUND));
  if (!SANITIZED) {
    // The window thread may still be making the windows of the notes
    // answered last: the peak is read once memory has stopped growing.
    long settled = 0;
    for (int look = 0, steady = 0; look < 150 && steady < 5; ++look) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      const long now = std::stol(copy.Status("VmRSS"));
      steady = now <= settled ? steady + 1 : 0;
      settled = std::max(settled, now);
    }
    const std::string peak = copy.Status("VmHWM");
    ASSERT_FALSE(peak.empty());
    EXPECT_LT(std::stol(peak), 150L * 1024) << peak;
  }
  copy.Signal(SIGTERM);
  EXPECT_EQ(copy.WaitForExit(), 0) << copy.Output();
}

}  // namespace
