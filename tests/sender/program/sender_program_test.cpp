// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// jotnet2-send as a user runs it, against a real copy of the program
// (build/jotnet2 in a folder of its own): the note delivered, shown and
// logged, the copy's automatic reply printed, each failure reported with
// its status text and exit status, and a note that is too long refused
// before the copy sees anything.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/program_copy.h"
#include "tests/sender/loopback_peer.h"
#include "transport/deadline_overrides.h"

namespace {

namespace fs = std::filesystem;
using program_copy::ProgramCopy;
using test_harness::WaitUntil;

struct SenderResult {
  int status = -1;
  std::string output;
  std::string errors;
};

// jotnet2-send in a folder of its own, beside its own profile.
class SenderCopy {
 public:
  SenderCopy() {
    char pattern[] = "/tmp/jotnet2-send-XXXXXX";
    dir_ = ::mkdtemp(pattern);
    // Placed as the program places itself: a link would be followed to
    // the build folder's profile.
    program_copy::PlaceProgram(fs::absolute(program_copy::BuildDir() / "jotnet2-send"),
                               dir_ / "jotnet2-send");
  }
  ~SenderCopy() {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  SenderCopy(const SenderCopy&) = delete;
  SenderCopy& operator=(const SenderCopy&) = delete;

  void WriteSetting(const std::string& section, const char* key, const std::string& value) {
    ProfileWrite(section.c_str(), key, value.c_str(), (dir_ / "Jotnet2.INI").c_str());
  }

  // Runs it with arguments and input on its standard input, to its end,
  // with the test's environment and the variables given over it.
  SenderResult Run(const std::vector<std::string>& arguments, const std::string& input,
                   const std::vector<std::string>& environment = {}) {
    std::vector<std::string> words = {(dir_ / "jotnet2-send").string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    const fs::path output = dir_ / "output";
    const fs::path errors = dir_ / "errors";
    // Its errors go to a file apart from its output.
    const auto errorsApart = [errors](std::string* problem) {
      const int file = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      *problem = "no file for the errors";
      return file >= 0 && ::dup2(file, STDERR_FILENO) == STDERR_FILENO;
    };
    std::vector<std::string> whole = test_harness::EnvironmentWithout({});
    whole.insert(whole.end(), environment.begin(), environment.end());
    test_harness::ChildProcess sender({.arguments = words,
                                       .environment = whole,
                                       .outputPath = output.string(),
                                       .input = input,
                                       .enter = errorsApart});
    SenderResult result;
    result.status = sender.WaitForExit(std::chrono::seconds(120));
    result.output = program_copy::ReadWholeFile(output);
    result.errors = program_copy::ReadWholeFile(errors);
    return result;
  }

 private:
  fs::path dir_;
};

std::string Section(int port) {
  return "Jotnet/2_" + std::to_string(port);
}

std::string ConnectedLine(const std::string& host) {
  return host + ": Connected, sending message to [127.0.0.1]\n";
}

std::string SentLine(const std::string& host, std::size_t characters) {
  return host + ": Message Sent! # characters = " + std::to_string(characters) + "\n";
}

TEST(SenderAgainstACopy, DeliversANoteTheCopyShowsAndLogs) {
  ProgramCopy copy(program_copy::ProfileSettings{
      {"MyName", "Eve"}, {"DebugLog", "Yes"}, {"ReverseLookup", "No"}, {"Beep", "No"}});
  ASSERT_TRUE(copy.Start()) << copy.Output();
  SenderCopy sender;
  sender.WriteSetting(Section(copy.Port()), "MyName", "Bob");

  const std::string note = "Build 42 is done.\r\nAll tests passed.";
  const SenderResult run = sender.Run({"-p", std::to_string(copy.Port()), "127.0.0.1"},
                                      "Build 42 is done.\nAll tests passed.\n");

  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.output, ConnectedLine("127.0.0.1") + SentLine("127.0.0.1", 8 + 3 + note.size()));
  EXPECT_EQ(run.errors, "");
  ASSERT_TRUE(WaitUntil([&] { return program_copy::NoteLogEntries(copy.NoteLog()).size() == 1; }))
      << copy.NoteLog();
  const auto entries = program_copy::NoteLogEntries(copy.NoteLog());
  EXPECT_TRUE(program_copy::MatchesAroundAsctime(
      entries[0].text, "<<<--- Received Jotnet !\r\nBob\r\n127.0.0.1\r\nNote # 1 @ ",
      "\r\n" + note + "\r\n"))
      << entries[0].text;
  // The received-note window gives the note's record back once it has taken
  // the note to show it.
  EXPECT_TRUE(WaitUntil([&] {
    return copy.DebugLog().find("RC from DosSubFreeMem = 0") != std::string::npos;
  })) << copy.DebugLog();
  copy.Signal(SIGTERM);
  EXPECT_EQ(copy.WaitForExit(), 0);
}

TEST(SenderAgainstACopy, PrintsTheCopysAutomaticReply) {
  ProgramCopy copy(program_copy::ProfileSettings{{"MyName", "Eve"},
                                                 {"AutoReply", "Yes"},
                                                 {"AutoText", "Away <b>today</b>~^Back at 3"},
                                                 {"AutoName", "Yes"},
                                                 {"AutoVersion", "Yes"},
                                                 {"AutoTime", "No"},
                                                 {"Beep", "No"}});
  ASSERT_TRUE(copy.Start()) << copy.Output();
  SenderCopy sender;

  const SenderResult run =
      sender.Run({"-n", "Bob", "-p", std::to_string(copy.Port()), "127.0.0.1"}, "Hi");

  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.output, ConnectedLine("127.0.0.1") + SentLine("127.0.0.1", 13) +
                            "127.0.0.1: Automatic reply:\n"
                            "  Away <b>today</b>\n"
                            "  Back at 3\n"
                            "  Received by : Eve\n"
                            "  Jotnet Version : OS/2 1.12\n");
  copy.Signal(SIGTERM);
  EXPECT_EQ(copy.WaitForExit(), 0);
}

// A note the copy could not keep whole is refused before any connection:
// the next note the copy gets is its first.
TEST(SenderAgainstACopy, RefusesANoteOverTheLimitBeforeConnecting) {
  ProgramCopy copy(
      program_copy::ProfileSettings{{"MyName", "Eve"}, {"ReverseLookup", "No"}, {"Beep", "No"}});
  ASSERT_TRUE(copy.Start()) << copy.Output();
  SenderCopy sender;
  const std::vector<std::string> arguments = {"-n", "Bob", "-p", std::to_string(copy.Port()),
                                              "127.0.0.1"};

  const SenderResult refused = sender.Run(arguments, std::string(3062, 'x'));
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.output, "");
  EXPECT_EQ(refused.errors,
            "jotnet2-send: the note is 3062 bytes long (line breaks as CR LF), and a note sent "
            "under this name may hold at most 3061 bytes; nothing was sent\n");

  const SenderResult sent = sender.Run(arguments, "After");
  EXPECT_EQ(sent.status, 0) << sent.errors;
  ASSERT_TRUE(WaitUntil([&] { return copy.NoteLog().find("After\r\n") != std::string::npos; }));
  const auto entries = program_copy::NoteLogEntries(copy.NoteLog());
  ASSERT_EQ(entries.size(), 1u) << copy.NoteLog();
  EXPECT_NE(entries[0].text.find("Note # 1 @ "), std::string::npos) << entries[0].text;
  copy.Signal(SIGTERM);
  EXPECT_EQ(copy.WaitForExit(), 0);
}

struct FailureCase {
  const char* title;
  const char* host;
  std::string output;
};

void PrintTo(const FailureCase& value, std::ostream* out) {
  *out << value.title;
}

class SenderFailures : public testing::TestWithParam<FailureCase> {};

// The silent recipient is given up on after the send worker's wait for an
// answer, shortened to two seconds: what the sender reports is under test,
// not how long it waits.
TEST_P(SenderFailures, AreReportedWithTheirStatusTextAndExitStatus1) {
  LoopbackPeer silent({});
  ASSERT_TRUE(silent.Listening());
  const bool toSilent = std::string(GetParam().title) == "SilentRecipient";
  const ReservedPort closed;
  const int port = toSilent ? silent.Port() : closed.Number();
  SenderCopy sender;
  const SenderResult run =
      sender.Run({"-n", "Bob", "-p", std::to_string(port), GetParam().host}, "Anybody there?",
                 {std::string(DEADLINE_OVERRIDES_VARIABLE) + "=answer=2000"});
  EXPECT_EQ(run.status, 1) << run.errors;
  EXPECT_EQ(run.output, GetParam().output);
  EXPECT_EQ(run.errors, "");
}

const FailureCase FAILURE_CASES[] = {
    {"ClosedPort", "127.0.0.1", "127.0.0.1: Can not connect to HOST [127.0.0.1]\n"},
    {"UnknownHost", "no-such-host.invalid",
     "no-such-host.invalid: HOST was not found [255.255.255.255]\n"},
    {"SilentRecipient", "127.0.0.1",
     ConnectedLine("127.0.0.1") + "127.0.0.1: Message was not SENT\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, SenderFailures, testing::ValuesIn(FAILURE_CASES),
                         [](const testing::TestParamInfo<FailureCase>& info) {
                           return std::string(info.param.title);
                         });

}  // namespace
