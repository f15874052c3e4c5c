// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The real program as a peer and a user's desktop see it: it listens on the
// port it is given, answers and logs every note, and ends with status 0 on
// SIGTERM, SIGINT or SIGHUP after storing its window position.
#include <gtest/gtest.h>
#include <netdb.h>

#include "tests/e2e/program_copy.h"

namespace {

using program_copy::ProgramCopy;
using test_harness::WaitUntil;

// The host text the program shows for a peer at 127.0.0.1 with reverse
// lookup on: the name the resolver gives, else the dotted form.
std::string LoopbackDisplayName() {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  char host[NI_MAXHOST];
  if (getnameinfo(reinterpret_cast<sockaddr*>(&address), sizeof address, host, sizeof host, nullptr,
                  0, NI_NAMEREQD) == 0) {
    return host;
  }
  return "127.0.0.1";
}

TEST(Program, AnswersANoteAndLogsItAsTheWindowComposesIt) {
  ProgramCopy copy(program_copy::ProfileSettings{{"MyName", "Eve"}});
  ASSERT_TRUE(copy.Start()) << copy.Output();

  EXPECT_EQ(program_copy::SendNote(copy.Port(), "0003Bob0005Hello"), "OK\r\n");
  ASSERT_TRUE(WaitUntil([&] { return copy.NoteLog().find("Hello\r\n=") != std::string::npos; }));

  const auto entries = program_copy::NoteLogEntries(copy.NoteLog());
  ASSERT_EQ(entries.size(), 1u) << copy.NoteLog();
  EXPECT_TRUE(program_copy::IsNoteLogStamp(entries[0].stamp)) << entries[0].stamp;
  EXPECT_TRUE(program_copy::MatchesAroundAsctime(
      entries[0].text,
      "<<<--- Received Jotnet !\r\nBob\r\n" + LoopbackDisplayName() + "\r\nNote # 1 @ ",
      "\r\nHello\r\n"))
      << entries[0].text;

  copy.Signal(SIGTERM);
  EXPECT_EQ(copy.WaitForExit(), 0);
}

TEST(Program, NumbersNotesInTheOrderTheyArrive) {
  ProgramCopy copy(program_copy::ProfileSettings{{"MyName", "Eve"}});
  ASSERT_TRUE(copy.Start()) << copy.Output();
  for (const char* note : {"0001A0005first", "0001B0006second"}) {
    EXPECT_EQ(program_copy::SendNote(copy.Port(), note), "OK\r\n");
  }
  ASSERT_TRUE(WaitUntil([&] { return copy.NoteLog().find("second\r\n=") != std::string::npos; }));
  const std::string log = copy.NoteLog();
  EXPECT_NE(log.find("Note # 1 @"), std::string::npos);
  EXPECT_LT(log.find("Note # 1 @"), log.find("Note # 2 @"));
  EXPECT_LT(log.find("first"), log.find("second"));
  copy.Signal(SIGTERM);
  EXPECT_EQ(copy.WaitForExit(), 0);
}

class ProgramEndsOnSignal : public testing::TestWithParam<int> {};

TEST_P(ProgramEndsOnSignal, StoresItsPositionAndExitsWithStatus0) {
  ProgramCopy copy(program_copy::ProfileSettings{{"MyName", "Eve"}});
  ASSERT_TRUE(copy.Start()) << copy.Output();
  copy.Signal(GetParam());
  EXPECT_EQ(copy.WaitForExit(), 0);
  EXPECT_NE(copy.PositionStore().find("WINDOW_POS"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Signals, ProgramEndsOnSignal, testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const testing::TestParamInfo<int>& info) {
                           return info.param == SIGTERM  ? "SIGTERM"
                                  : info.param == SIGINT ? "SIGINT"
                                                         : "SIGHUP";
                         });

TEST(Program, FirstStartWithoutANameStillServesAndEndsOnSignal) {
  // No MyName: the name prompt waits for the user, and the copy keeps
  // answering notes meanwhile.
  ProgramCopy copy(program_copy::ProfileSettings{{"DebugLog", "No"}});
  ASSERT_TRUE(copy.Start()) << copy.Output();
  EXPECT_EQ(program_copy::SendNote(copy.Port(), "0003Bob0002Hi"), "OK\r\n");
  ASSERT_TRUE(WaitUntil([&] { return copy.NoteLog().find("Hi\r\n=") != std::string::npos; }));
  copy.Signal(SIGTERM);
  EXPECT_EQ(copy.WaitForExit(), 0);
}

TEST(Program, EndsWithStatus1WithoutAWindowSystem) {
  ProgramCopy copy(program_copy::ProfileSettings{{"MyName", "Eve"}});
  EXPECT_FALSE(copy.Start(false));
  EXPECT_EQ(copy.WaitForExit(), 1) << copy.Output();
  EXPECT_FALSE(ProgramCopy::Listening(copy.Port()));
  EXPECT_NE(copy.Output().find("jotnet2: no display to open its windows on"), std::string::npos)
      << "a start from a terminal without a desktop says why it ended\n"
      << copy.Output();
}

}  // namespace
