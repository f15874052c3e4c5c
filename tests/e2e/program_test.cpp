// The real program as a peer and a user's desktop see it: it listens on the
// port it is given, answers and logs every note, and ends with status 0 on
// SIGTERM or SIGINT after storing its window position.
#include <gtest/gtest.h>
#include <netdb.h>

#include <regex>

#include "tests/e2e/program_copy.h"

namespace {

using program_copy::ProgramCopy;
using program_copy::WaitFor;

// The host text the program shows for a peer at 127.0.0.1 with reverse
// lookup on: the name the resolver gives, else the dotted form.
std::string LoopbackDisplayName() {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  char host[NI_MAXHOST];
  if (getnameinfo(reinterpret_cast<sockaddr*>(&address), sizeof address, host, sizeof host,
                  nullptr, 0, NI_NAMEREQD) == 0) {
    return host;
  }
  return "127.0.0.1";
}

std::string RegexEscape(const std::string& text) {
  static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
  return std::regex_replace(text, special, R"(\$&)");
}

TEST(Program, AnswersANoteAndLogsItAsTheWindowComposesIt) {
  ProgramCopy copy(program_copy::ProfileSettings{{"MyName", "Eve"}});
  ASSERT_TRUE(copy.Start());

  EXPECT_EQ(program_copy::SendNote(copy.Port(), "0003Bob0005Hello"), "OK\r\n");
  ASSERT_TRUE(WaitFor([&] { return copy.NoteLog().find("Hello\r\n=") != std::string::npos; }));

  const std::string separator = "={43}\\r\\n";
  const std::string entry = separator +
                            R"(\d{4}/\d{2}/\d{1,2} \d{2}:\d{2}:\d{2}\.\d{2}\r\n)"
                            R"(<<<--- Received Jotnet !\r\nBob\r\n)" +
                            RegexEscape(LoopbackDisplayName()) +
                            R"(\r\nNote # 1 @ \w{3} \w{3} [ \d]\d \d{2}:\d{2}:\d{2} \d{4}\n\r\n)"
                            R"(Hello\r\n)" +
                            separator;
  EXPECT_TRUE(std::regex_match(copy.NoteLog(), std::regex(entry))) << copy.NoteLog();

  copy.Signal(SIGTERM);
  EXPECT_EQ(copy.WaitForExit(), 0);
}

TEST(Program, NumbersNotesInTheOrderTheyArrive) {
  ProgramCopy copy(program_copy::ProfileSettings{{"MyName", "Eve"}});
  ASSERT_TRUE(copy.Start());
  for (const char* note : {"0001A0005first", "0001B0006second"}) {
    EXPECT_EQ(program_copy::SendNote(copy.Port(), note), "OK\r\n");
  }
  ASSERT_TRUE(WaitFor([&] { return copy.NoteLog().find("second\r\n=") != std::string::npos; }));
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
  ASSERT_TRUE(copy.Start());
  copy.Signal(GetParam());
  EXPECT_EQ(copy.WaitForExit(), 0);
  EXPECT_NE(copy.PositionStore().find("WINDOW_POS"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Signals, ProgramEndsOnSignal, testing::Values(SIGTERM, SIGINT),
                         [](const testing::TestParamInfo<int>& info) {
                           return info.param == SIGTERM ? "SIGTERM" : "SIGINT";
                         });

TEST(Program, FirstStartWithoutANameStillServesAndEndsOnSignal) {
  // No MyName: the name prompt waits for the user, and the copy keeps
  // answering notes meanwhile.
  ProgramCopy copy(program_copy::ProfileSettings{{"DebugLog", "No"}});
  ASSERT_TRUE(copy.Start());
  EXPECT_EQ(program_copy::SendNote(copy.Port(), "0003Bob0002Hi"), "OK\r\n");
  ASSERT_TRUE(WaitFor([&] { return copy.NoteLog().find("Hi\r\n=") != std::string::npos; }));
  copy.Signal(SIGTERM);
  EXPECT_EQ(copy.WaitForExit(), 0);
}

}  // namespace
