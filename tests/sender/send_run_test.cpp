// The sender run in this process against loopback recipients: what it
// sends, what it prints, its exit status, and what it refuses before it
// connects anywhere.
#include "sender/send_run.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "sender/sender_profile.h"
#include "settings/profile.h"
#include "settings/program_version.h"
#include "tests/sender/loopback_peer.h"
#include "tests/support/loopback.h"
#include "tests/support/temp_dir.h"
#include "transport/transport_deadlines.h"
#include "transport/transport_object.h"

namespace {

// Drives RunSender in this process and compares its status, both output streams and the frames a
// loopback peer received with exact texts. A test that needs a peer sets it up first, since its
// port goes into the arguments and the section name, then writes settings, then calls Run. The
// temporary folder ties these together: WriteSetting puts the profile there, and Run names a
// program in the same folder. Two parameterized suites put tables of answers and refusals through
// the same fixture.
struct RunResult {
  int status = -1;
  std::string output;
  std::string errors;
};

// The rewind switches the temporary file from writing to reading. The file is closed at the end,
// so this works once per stream, after the sender has finished writing.
std::string ReadBack(FILE* file) {
  std::rewind(file);
  std::string text;
  char buffer[4096];
  std::size_t count;
  while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    text.append(buffer, count);
  }
  std::fclose(file);
  return text;
}

class SenderRun : public testing::Test {
 protected:
  // The sender's deliveries take their deadlines from the transport they
  // are handed: one of the test's own.
  Transport transport_;

  void SetUp() override {
    // The input is written from a thread; a run that ends without reading
    // it closes the pipe under the writer.
    std::signal(SIGPIPE, SIG_IGN);
    // A recipient that never answers costs a moment, not half a minute.
    TransportDeadlines deadlines;
    deadlines.answerMs = 300;
    transport_.SetDeadlines(deadlines);
  }

  // Runs the sender as if started from the temporary folder, with input on
  // its standard input.
  RunResult Run(std::vector<std::string> arguments, const std::string& input) {
    // No such program file is made; the path only places the run in the folder of the profile.
    // argv points into this string and into arguments, so neither may change before RunSender
    // returns.
    const std::string program = dir_.FilePath("jotnet2-send");
    std::vector<const char*> argv = {program.c_str()};
    for (const std::string& argument : arguments) {
      argv.push_back(argument.c_str());
    }
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    // A pipe holds a limited number of bytes, so writing a long input such as the 70000 bytes of
    // FarTooLong before the run could block for ever. The thread writes while the sender reads,
    // and its close of the write end marks the end of the input.
    std::thread writer([&] {
      std::size_t written = 0;
      while (written < input.size()) {
        const ssize_t count = write(ends[1], input.data() + written, input.size() - written);
        if (count <= 0) {
          break;
        }
        written += static_cast<std::size_t>(count);
      }
      close(ends[1]);
    });
    FILE* output = std::tmpfile();
    FILE* errors = std::tmpfile();
    RunResult result;
    result.status = RunSender(transport_, static_cast<int>(argv.size()), argv.data(),
                              SenderStreams{ends[0], output, errors}, argv.front());
    // Must come before the join: after an early refusal the writer may still be blocked on a full
    // pipe, and closing the read end makes its write fail so that the thread can finish.
    close(ends[0]);
    writer.join();
    result.output = ReadBack(output);
    result.errors = ReadBack(errors);
    return result;
  }

  void WriteSetting(const std::string& section, const char* key, const std::string& value) {
    ProfileWrite(section.c_str(), key, value.c_str(), dir_.FilePath("Jotnet2.INI").c_str());
  }

  static std::string PortSection(int port) { return "Jotnet/2_" + std::to_string(port); }

  TempDir dir_;
};

TEST_F(SenderRun, SendsUnderTheProfileNameWithTheLineBreaksOfTheWindows) {
  LoopbackPeer peer({"OK\r\n"});
  ASSERT_TRUE(peer.Listening());
  WriteSetting(PortSection(peer.Port()), "MyName", "Bob");
  WriteSetting("Jotnet/2", "MyName", "Not this one");

  const RunResult run = Run({"-p", std::to_string(peer.Port()), "127.0.0.1"}, "Hi\nthere\n");

  EXPECT_EQ(run.status, SEND_ALL_DELIVERED) << run.errors;
  // The frame is the name's length in four digits, the name, the text's length in four digits and
  // the text. The inner line break becomes CR LF and the last one is dropped, so the text counts 2
  // + 2 + 5 = 9; the 20 characters reported are the whole frame, 4 + 3 + 4 + 9.
  EXPECT_EQ(peer.Received(), std::vector<std::string>{"0003Bob0009Hi\r\nthere"});
  EXPECT_EQ(run.output,
            "127.0.0.1: Connected, sending message to [127.0.0.1]\n"
            "127.0.0.1: Message Sent! # characters = 20\n");
  EXPECT_EQ(run.errors, "");
}

TEST_F(SenderRun, TakesTheNameGivenOverTheProfile) {
  LoopbackPeer peer({"OK\r\n"});
  WriteSetting(PortSection(peer.Port()), "MyName", "Bob");
  const RunResult run =
      Run({"127.0.0.1", "--name=Ann Lee", "--port", std::to_string(peer.Port())}, "Hi");
  EXPECT_EQ(run.status, SEND_ALL_DELIVERED) << run.errors;
  EXPECT_EQ(peer.Received(), std::vector<std::string>{"0007Ann Lee0002Hi"});
}

TEST_F(SenderRun, FallsBackToTheLoginNameWithoutANameInTheSection) {
  LoopbackPeer peer({"OK\r\n"});
  // Another copy's name is not this section's name.
  WriteSetting("Jotnet/2", "MyName", "Ann");
  const RunResult run = Run({"-p", std::to_string(peer.Port()), "127.0.0.1"}, "Hi");
  EXPECT_EQ(run.status, SEND_ALL_DELIVERED) << run.errors;
  const std::string login = LoginName();
  char lengths[8];
  std::snprintf(lengths, sizeof lengths, "%04zu", login.size());
  EXPECT_EQ(peer.Received(), std::vector<std::string>{lengths + login + "0002Hi"});
}

// What follows the OK line is shown as the reply, each line indented by two spaces. The escape
// byte comes out as '?', while the markup stays as typed. A pair such as "[Received by : ][Ann]"
// loses its brackets and becomes one line.
TEST_F(SenderRun, PrintsAnAutomaticReplyAsPlainText) {
  LoopbackPeer peer(
      {"OK\r\nAway <b>now</b>\r\n\x1B[31mBack at 3\xE1\n"
       "[Received by : ][Ann]\n"
       "[Jotnet Version : ][OS/2 1.12]\n"
       "[At Local Time : ][14:03:07]"});
  const RunResult run = Run({"-n", "Bob", "-p", std::to_string(peer.Port()), "127.0.0.1"}, "Hi");
  EXPECT_EQ(run.status, SEND_ALL_DELIVERED) << run.errors;
  EXPECT_EQ(run.output,
            "127.0.0.1: Connected, sending message to [127.0.0.1]\n"
            "127.0.0.1: Message Sent! # characters = 13\n"
            "127.0.0.1: Automatic reply:\n"
            "  Away <b>now</b>\n"
            "  ?[31mBack at 3\n"
            "  Received by : Ann\n"
            "  Jotnet Version : OS/2 1.12\n"
            "  At Local Time : 14:03:07\n");
}

struct AnswerCase {
  const char* title;
  std::string answer;  // Empty: the recipient closes without answering.
  int status;
  std::string outcome;  // The lines after the connected line.
};

void PrintTo(const AnswerCase& value, std::ostream* out) {
  *out << value.title;
}

class SenderAnswers : public SenderRun, public testing::WithParamInterface<AnswerCase> {};

TEST_P(SenderAnswers, EndWithTheStatusTextAndExitStatus) {
  LoopbackPeer peer({GetParam().answer});
  const RunResult run = Run({"-n", "Bob", "-p", std::to_string(peer.Port()), "127.0.0.1"}, "Hi");
  EXPECT_EQ(run.status, GetParam().status);
  // The test supplies the host prefix of the first outcome line and the final line break; an
  // outcome of several lines carries the prefix on the later ones itself, as ClosedWithoutAnswer
  // does.
  EXPECT_EQ(run.output, "127.0.0.1: Connected, sending message to [127.0.0.1]\n127.0.0.1: " +
                            GetParam().outcome + "\n");
}

// Delivery rests on a capital OK at the start: "OKxy" counts as delivered, "ok" does not. The 13
// characters are 4 + 3 + 4 + 2 for Bob and Hi. A connection closed without an answer adds an
// explanation below the plain failure line.
const AnswerCase ANSWER_CASES[] = {
    {"BareOk", "OK", SEND_ALL_DELIVERED, "Message Sent! # characters = 13"},
    {"OkWithOtherLineEnd", "OKxy", SEND_ALL_DELIVERED, "Message Sent! # characters = 13"},
    {"LowerCaseOk", "ok\r\n", SEND_NOT_DELIVERED, "Message was not SENT"},
    {"SomethingElse", "NO\r\n", SEND_NOT_DELIVERED, "Message was not SENT"},
    // A receiving copy closes so a note it will not take.
    {"ClosedWithoutAnswer", "", SEND_NOT_DELIVERED,
     "Message was not SENT\n127.0.0.1: The recipient closed the connection without an answer: it "
     "may be refusing notes from this address for coming too fast (send again in a few seconds), "
     "have no room for another note, or not be a copy of Jotnet/2."},
};

INSTANTIATE_TEST_SUITE_P(Cases, SenderAnswers, testing::ValuesIn(ANSWER_CASES),
                         [](const testing::TestParamInfo<AnswerCase>& info) {
                           // Titles become part of the test names, so each must be unique in its
                           // table and made of letters and digits.
                           return std::string(info.param.title);
                         });

TEST_F(SenderRun, GivesUpOnARecipientThatNeverAnswers) {
  // An empty list of answers differs from the one empty answer of ClosedWithoutAnswer: here the
  // 300 ms answer deadline ends the wait, and the plain failure line stands without the
  // explanation for a closed connection.
  LoopbackPeer silent({});
  const RunResult run = Run({"-n", "Bob", "-p", std::to_string(silent.Port()), "127.0.0.1"}, "Hi");
  EXPECT_EQ(run.status, SEND_NOT_DELIVERED);
  EXPECT_EQ(run.output,
            "127.0.0.1: Connected, sending message to [127.0.0.1]\n"
            "127.0.0.1: Message was not SENT\n");
}

TEST_F(SenderRun, ReportsEveryHostInTheOrderGivenAndFailsIfOneFails) {
  LoopbackPeer peer({"OK\r\n", "OK\r\nGone fishing"});
  const RunResult run = Run({"-n", "Bob", "-p", std::to_string(peer.Port()), "127.0.0.1",
                             "no-such-host.invalid", "127.1"},
                            "Hi");
  EXPECT_EQ(run.status, SEND_NOT_DELIVERED);
  EXPECT_EQ(peer.Received(), (std::vector<std::string>{"0003Bob0002Hi", "0003Bob0002Hi"}));
  // Which of the two deliveries got which answer depends on who came first.
  const std::string first =
      "127.0.0.1: Connected, sending message to [127.0.0.1]\n"
      "127.0.0.1: Message Sent! # characters = 13\n";
  const std::string unknown = "no-such-host.invalid: HOST was not found [255.255.255.255]\n";
  const std::string last =
      "127.1: Connected, sending message to [127.0.0.1]\n"
      "127.1: Message Sent! # characters = 13\n";
  const std::string reply = ": Automatic reply:\n  Gone fishing\n";
  // The reply belongs right after the lines of the host that received it, so exactly two whole
  // outputs are right, and lines of different hosts may not mix.
  EXPECT_TRUE(run.output == first + "127.0.0.1" + reply + unknown + last ||
              run.output == first + unknown + last + "127.1" + reply)
      << run.output;
}

TEST_F(SenderRun, ReportsAPortNobodyListensOn) {
  const ReservedPort closed;
  const RunResult run =
      Run({"-n", "Bob", "-p", std::to_string(closed.Number()), "127.0.0.1"}, "Hi");
  EXPECT_EQ(run.status, SEND_NOT_DELIVERED);
  EXPECT_EQ(run.output, "127.0.0.1: Can not connect to HOST [127.0.0.1]\n");
}

struct RefusalCase {
  const char* title;
  std::vector<std::string> options;  // Before the port and the host.
  std::string input;
  std::string error;
};

void PrintTo(const RefusalCase& value, std::ostream* out) {
  *out << value.title;
}

class SenderRefusals : public SenderRun, public testing::WithParamInterface<RefusalCase> {};

// Nothing is sent, nothing printed on the output, and the recipient sees no
// connection at all.
TEST_P(SenderRefusals, TellWhyAndConnectNowhere) {
  LoopbackPeer silent({});
  std::vector<std::string> arguments = GetParam().options;
  arguments.insert(arguments.end(), {"-p", std::to_string(silent.Port()), "127.0.0.1"});
  const RunResult run = Run(arguments, GetParam().input);
  EXPECT_EQ(run.status, SEND_REFUSED);
  EXPECT_EQ(run.errors, "jotnet2-send: " + GetParam().error + "\n");
  EXPECT_EQ(run.output, "");
  EXPECT_FALSE(silent.ConnectionWaiting());
}

// Must stay above REFUSAL_CASES: these objects are initialized in the order they are defined, and
// the rows build their messages from this string.
const std::string LIMIT_TEXT =
    " bytes long (line breaks as CR LF), and a note sent under this name may hold at most ";

// Name and text share 3064 bytes: the 3 of Bob leave 3061, and a name of 254 leaves 2810. The
// first two rows are one byte over. In LineBreaksCountTwice the input has only 1532 bytes, but its
// line breaks count two each, and 2 * 1531 + 1 = 3063. Past 65536 bytes the message gives that
// bound instead of the exact size.
const RefusalCase REFUSAL_CASES[] = {
    {"OneByteOverTheLimit",
     {"-n", "Bob"},
     std::string(3062, 'x'),
     "the note is 3062" + LIMIT_TEXT + "3061 bytes; nothing was sent"},
    {"LimitFollowsTheName",
     {"-n", std::string(254, 'n')},
     std::string(2811, 'x'),
     "the note is 2811" + LIMIT_TEXT + "2810 bytes; nothing was sent"},
    {"LineBreaksCountTwice",
     {"-n", "Bob"},
     std::string(1531, '\n') + "x",
     "the note is 3063" + LIMIT_TEXT + "3061 bytes; nothing was sent"},
    {"FarTooLong",
     {"-n", "Bob"},
     std::string(70000, 'x'),
     "the note is more than 65536" + LIMIT_TEXT + "3061 bytes; nothing was sent"},
    {"NameTooLong",
     {"-n", std::string(255, 'n')},
     "Hi",
     "the name is 255 bytes long; a name may hold at most 254; nothing was sent"},
};

INSTANTIATE_TEST_SUITE_P(Cases, SenderRefusals, testing::ValuesIn(REFUSAL_CASES),
                         [](const testing::TestParamInfo<RefusalCase>& info) {
                           return std::string(info.param.title);
                         });

TEST_F(SenderRun, SendsANoteThatFillsWhatAReceiverKeeps) {
  LoopbackPeer peer({"OK\r\n"});
  // The counterpart of OneByteOverTheLimit: 3061 bytes are still accepted, and the frame comes to
  // 4 + 3 + 4 + 3061 = 3072 bytes.
  const RunResult run =
      Run({"-n", "Bob", "-p", std::to_string(peer.Port()), "127.0.0.1"}, std::string(3061, 'x'));
  EXPECT_EQ(run.status, SEND_ALL_DELIVERED) << run.errors;
  ASSERT_EQ(peer.Received().size(), 1u);
  EXPECT_EQ(peer.Received()[0], "0003Bob3061" + std::string(3061, 'x'));
}

TEST_F(SenderRun, RefusesAWrongCommandLineWithAPointerToHelp) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{}, "jotnet2-send: no host given\nTry 'jotnet2-send --help'.\n"},
      {{"-q", "a"}, "jotnet2-send: unknown option -q\nTry 'jotnet2-send --help'.\n"},
      {{"-p", "0", "a"}, "jotnet2-send: \"0\" is not a port (1 to 65535)\n"},
      {{"-p", "66000", "a"}, "jotnet2-send: \"66000\" is not a port (1 to 65535)\n"},
  };
  for (const auto& [arguments, error] : cases) {
    const RunResult run = Run(arguments, "Hi");
    EXPECT_EQ(run.status, SEND_REFUSED) << error;
    EXPECT_EQ(run.errors, error);
    EXPECT_EQ(run.output, "");
  }
}

TEST_F(SenderRun, RefusesAProfilePortThatIsNoPort) {
  WriteSetting("Jotnet/2", "Socket", "99999");
  // Both settings matter because this run gives no -p: the Socket of "Jotnet/2" selects the
  // section "Jotnet/2_99999", and the Socket in that section is the port that is refused.
  WriteSetting("Jotnet/2_99999", "Socket", "99999");
  const RunResult run = Run({"-n", "Bob", "127.0.0.1"}, "Hi");
  EXPECT_EQ(run.status, SEND_REFUSED);
  EXPECT_EQ(run.errors,
            "jotnet2-send: the profile's Socket setting is not a port; give one with -p\n");
  EXPECT_EQ(run.output, "");
}

TEST_F(SenderRun, HelpAndVersionAnswerAndSendNothing) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--help", "127.0.0.1"}, "Usage: jotnet2-send [-p PORT] [-n NAME] HOST [HOST...]\n"},
      {{"-h"}, "Usage: jotnet2-send [-p PORT] [-n NAME] HOST [HOST...]\n"},
      {{"--version"}, "jotnet2-send (Jotnet/2) " + std::string(PROGRAM_VERSION) + "\n"},
      {{"-V", "127.0.0.1"}, "jotnet2-send (Jotnet/2) " + std::string(PROGRAM_VERSION) + "\n"},
  };
  for (const auto& [arguments, firstLine] : cases) {
    SCOPED_TRACE(arguments[0]);
    LoopbackPeer peer({"OK\r\n"});
    std::vector<std::string> withPort = arguments;
    // The port follows the row's options, so "-h" and "--version" run without a host and still
    // succeed, where a plain run without one is refused.
    withPort.insert(withPort.end(), {"-p", std::to_string(peer.Port())});
    const RunResult run = Run(withPort, "Hi");
    EXPECT_EQ(run.status, SEND_ALL_DELIVERED);
    EXPECT_EQ(run.output.rfind(firstLine, 0), 0u) << run.output;
    EXPECT_EQ(run.errors, "");
    EXPECT_TRUE(peer.Received().empty());
  }
}

}  // namespace
