// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The program under the faults a user meets: a recipient whose port is
// closed, a recipient that takes the note and never answers, its own port
// taken by another program, a profile and log files it may not write, and
// a flood of notes. Each ends in the status the program reports for it,
// loses nothing it was given, and leaves the program answering the next
// note.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <functional>
#include <thread>

#include "tests/user/host_pair.h"
#include "tests/user/test_peer.h"
#include "tests/user/user_actions.h"
#include "tests/user/user_checks.h"
#include "transport/deadline_overrides.h"

namespace user_test {
namespace {

using program_copy::NoteMessage;
using std::chrono::seconds;

constexpr int NOTE_PORT = 6711;
constexpr int COPY = 0;
constexpr int PEER = 1;
constexpr const char* LOOPBACK = "127.0.0.1";
constexpr const char* USER = "Ann Smith";

// A copy that knows its user, writes its debug log and has one entry in its
// address book.
void PrepareCopy(UserProgram& program, const std::string& port, const std::string& entryHost) {
  program.WriteSetting("MyName", USER, port);
  program.WriteSetting("DebugLog", "Yes", port);
  program.WriteNames({{"Bob Jones", entryHost}});
}

// Two hosts for the test, or the reason there are none.
std::optional<std::string> MakeHosts(HostPair& hosts) {
  if (const auto reason = HostPair::Unavailable()) {
    return reason;
  }
  std::string problem;
  if (!hosts.Create(&problem)) {
    return problem;
  }
  return std::nullopt;
}

// The user's note was kept: one sent entry for it in the note log.
void ExpectSentEntry(UserProgram& program, const std::string& note, std::size_t count = 1) {
  std::vector<std::string> sent;
  EXPECT_TRUE(WaitUntil([&] {
    sent = EntriesStartingWith(program.NoteLog(), SENT_HEAD);
    return sent.size() == count;
  })) << program.NoteLog();
  ASSERT_FALSE(sent.empty());
  EXPECT_NE(sent.back().find("\r\n" + note + "\r\n"), std::string::npos) << sent.back();
}

// Hands a note message to the copy and returns its answer.
using NoteSender = std::function<std::optional<std::string>(const std::string& message)>;

// From the peer's host to the copy's, in the test's namespaces.
NoteSender FromPeerHost(const HostPair& hosts) {
  return [&hosts](const std::string& message) {
    std::optional<std::string> answer;
    hosts.RunInside(PEER, [&] {
      answer = ExchangeNote(hosts.Address(COPY), NOTE_PORT, message);
      return 0;
    });
    return answer;
  };
}

// From a peer on this machine to the copy's port.
NoteSender FromLoopback(int port) {
  return [port](const std::string& message) { return ExchangeNote(LOOPBACK, port, message); };
}

// A note from a peer reaches the copy: answered, shown, logged.
void ExpectAnswersANote(UserProgram& program, const NoteSender& exchange, int number,
                        const std::string& note) {
  EXPECT_EQ(exchange(NoteMessage("Bob Jones", note)), "OK\r\n");
  EXPECT_NE(WaitForWindow(program.Pid(), "^Note # " + std::to_string(number) + " @ "), 0u)
      << WindowTitles(program.Pid());
  EXPECT_TRUE(WaitUntil([&] {
    return program.NoteLog().find("\r\n" + note + "\r\n") != std::string::npos;
  })) << program.NoteLog();
}

TEST(Faults, ARecipientWithItsPortClosedEndsInCanNotConnectAndTheCopyServesOn) {
  HostPair hosts;
  if (const auto reason = MakeHosts(hosts)) {
    GTEST_SKIP() << "two hosts cannot be made here: " << *reason;
  }
  UserDesk desk;
  UserProgram program;
  PrepareCopy(program, "", hosts.Address(PEER));
  ASSERT_TRUE(program.Start({.networkNamespace = hosts.NamespacePath(COPY)})) << program.Output();
  const test_harness::WaitResult up = program.WaitUntilListening(NOTE_PORT);
  ASSERT_TRUE(up) << up.seen << "\n" << program.Output();
  ShowStatusList(desk, program);

  // Nothing listens on the recipient's host.
  unsigned long sendNote = 0;
  SendFromMainWindow(desk, program, "Anybody home?", &sendNote);
  const ULONG peer = AddressValue(hosts.Address(PEER));
  EXPECT_TRUE(program.WaitForDebugLine(StatusDebugLine(ST_CONNECT_FAILED, peer)))
      << "the status list should show \"" << StatusShown(ST_CONNECT_FAILED, peer) << "\"\n"
      << program.DebugLog();
  desk.Step("port-closed", {&program});
  CloseSendNote(desk, program, sendNote);
  ExpectSentEntry(program, "Anybody home?");

  ExpectAnswersANote(program, FromPeerHost(hosts), 1, "Still there?");
  desk.Step("next-note-answered", {&program});
  ExitFromMainWindow(desk, program);
}

TEST(Faults, ARecipientThatNeverAnswersEndsInNotSentAtTheWorkersDeadline) {
  HostPair hosts;
  if (const auto reason = MakeHosts(hosts)) {
    GTEST_SKIP() << "two hosts cannot be made here: " << *reason;
  }
  const int listening =
      hosts.RunInside(PEER, [&] { return ListeningSocket(hosts.Address(PEER), NOTE_PORT); });
  ASSERT_GE(listening, 0);
  TestPeer peer(listening, TestPeer::Answer::Never);
  UserDesk desk;
  UserProgram program;
  PrepareCopy(program, "", hosts.Address(PEER));
  // What follows the deadline is under test, not its length: the worker
  // waits five seconds for the answer instead of thirty.
  ASSERT_TRUE(
      program.Start({.networkNamespace = hosts.NamespacePath(COPY),
                     .environment = {std::string(DEADLINE_OVERRIDES_VARIABLE) + "=answer=5000"}}))
      << program.Output();
  const test_harness::WaitResult up = program.WaitUntilListening(NOTE_PORT);
  ASSERT_TRUE(up) << up.seen << "\n" << program.Output();
  ShowStatusList(desk, program);

  unsigned long sendNote = 0;
  SendFromMainWindow(desk, program, "Are you awake?", &sendNote);
  const ULONG address = AddressValue(hosts.Address(PEER));
  EXPECT_TRUE(program.WaitForDebugLine(StatusDebugLine(ST_CONNECTED, address)));
  ASSERT_TRUE(WaitUntil([&] { return peer.Messages().size() == 1; }));
  EXPECT_EQ(peer.Messages().front(), NoteMessage(USER, "Are you awake?"));

  // While the worker waits for the answer, the copy still serves notes.
  ExpectAnswersANote(program, FromPeerHost(hosts), 1, "Meanwhile, a note");
  desk.Step("waiting-for-an-answer", {&program});

  // The worker's deadline ends the wait: the note was not delivered.
  EXPECT_TRUE(program.WaitForDebugLine(StatusDebugLine(ST_NOT_SENT, address), seconds(60)))
      << "the status list should show \"" << StatusShown(ST_NOT_SENT, address) << "\"\n"
      << program.DebugLog();
  desk.Step("not-sent-at-the-deadline", {&program});

  // The worker is free again: the next note to the same peer goes through.
  peer.SetAnswer(TestPeer::Answer::Ok);
  ASSERT_TRUE(desk.TypeInto(sendNote, Control(DLG_SEND_NOTE, SEND_NOTE_TEXT), "Awake now?"));
  ASSERT_TRUE(desk.ClickControl(sendNote, Control(DLG_SEND_NOTE, SEND_NOTE_SEND)));
  EXPECT_TRUE(program.WaitForDebugLine(StatusDebugLine(ST_SENT, MessageLength(USER, "Awake now?"))))
      << program.DebugLog();
  CloseSendNote(desk, program, sendNote);
  ExpectSentEntry(program, "Awake now?", 2);
  ExitFromMainWindow(desk, program);
}

TEST(Faults, TheListeningPortAlreadyTakenEndsInABindErrorAndSendingGoesOn) {
  // Another program holds the port on every address and answers what
  // comes to it, as a copy of the program would.
  const ReservedPort reserved;
  const int port = reserved.Number();
  const int listening = ListeningSocket("0.0.0.0", port);
  ASSERT_GE(listening, 0);
  TestPeer holder(listening, TestPeer::Answer::Ok);
  UserDesk desk;
  UserProgram program;
  PrepareCopy(program, std::to_string(port), LOOPBACK);
  ASSERT_TRUE(program.Start({.portArgument = std::to_string(port)})) << program.Output();
  // The copy says at once that it will not receive; the user takes note.
  const unsigned long box = WaitForWindow(program.Pid(), "^Jotnet/2: port in use$");
  ASSERT_NE(box, 0u) << WindowTitles(program.Pid());
  desk.Step("port-taken-box", {&program});
  ASSERT_TRUE(Activate(box));
  ASSERT_TRUE(PressKey("Return"));
  ASSERT_TRUE(WaitForNoWindow(program.Pid(), "^Jotnet/2: port in use$"));
  ShowStatusList(desk, program);

  EXPECT_TRUE(program.WaitForDebugLine("UserStatus: 13 ["))
      << "the status list should show \"" << StatusShown(ST_BIND_FAILED, 0) << "\"\n"
      << program.DebugLog();
  desk.Step("bind-failed", {&program});

  // Notes can still be sent; this one reaches the holder of the port.
  unsigned long sendNote = 0;
  SendFromMainWindow(desk, program, "Sent all the same", &sendNote);
  EXPECT_TRUE(
      program.WaitForDebugLine(StatusDebugLine(ST_SENT, MessageLength(USER, "Sent all the same"))))
      << program.DebugLog();
  ASSERT_TRUE(WaitUntil([&] { return holder.Messages().size() == 1; }));
  EXPECT_EQ(holder.Messages().front(), NoteMessage(USER, "Sent all the same"));
  CloseSendNote(desk, program, sendNote);
  ExpectSentEntry(program, "Sent all the same");
  ExitFromMainWindow(desk, program);
}

TEST(Faults, AReadOnlyProfileIsToldAndTheBookStaysInTheOpenWindowUntilItCanBeSaved) {
  UserDesk desk;
  UserProgram program;
  const ReservedPort reserved;
  const std::string port = std::to_string(reserved.Number());
  PrepareCopy(program, port, LOOPBACK);
  const std::string before = program.Profile();
  ASSERT_TRUE(program.Start({.portArgument = port, .readOnly = {"Jotnet2.INI"}}))
      << program.Output();
  ShowStatusList(desk, program);

  // The user renames themselves and adds a name to the book; neither can
  // be saved, and the user is told so over the window.
  const unsigned long main = MainWindow(program);
  ASSERT_NE(main, 0u) << WindowTitles(program.Pid());
  ASSERT_TRUE(desk.ClickControl(main, Control(DLG_MAIN, MAIN_CONFIG)));
  const unsigned long config = WaitForWindow(program.Pid(), "^Configure Jotnet/2$");
  ASSERT_NE(config, 0u) << WindowTitles(program.Pid());
  ASSERT_TRUE(desk.TypeInto(config, PageControl(DLG_USER_PAGE, USER_NAME), "Annie Smith"));
  ASSERT_TRUE(desk.ClickControl(config, PageIcon(NAMES_PAGE_ICON)));
  ASSERT_TRUE(desk.TypeInto(config, PageControl(DLG_NAMES_PAGE, NAMES_NAME), "Carol King"));
  ASSERT_TRUE(desk.TypeInto(config, PageControl(DLG_NAMES_PAGE, NAMES_HOST), "carol.example"));
  ASSERT_TRUE(desk.ClickControl(config, PageControl(DLG_NAMES_PAGE, NAMES_ADD)));
  ASSERT_TRUE(desk.ClickControl(config, Control(DLG_CONFIG, CONFIG_DONE)));
  const unsigned long told = WaitForWindow(program.Pid(), "^Jotnet/2: not saved$");
  ASSERT_NE(told, 0u) << WindowTitles(program.Pid());
  desk.Step("not-saved-told", {&program});

  // Enter keeps the window open, with the book as the user left it.
  ASSERT_TRUE(Activate(told));
  ASSERT_TRUE(PressKey("Return"));
  ASSERT_TRUE(WaitForNoWindow(program.Pid(), "^Jotnet/2: not saved$"));
  EXPECT_EQ(WaitForWindow(program.Pid(), "^Configure Jotnet/2$"), config);
  EXPECT_TRUE(IsMapped(config));
  desk.Step("book-kept-in-the-window", {&program});
  EXPECT_EQ(program.Profile(), before);

  // Once the profile can be written, Done saves the book the window kept.
  ASSERT_EQ(chmod((program.Folder() + "/Jotnet2.INI").c_str(), 0644), 0);
  ASSERT_TRUE(desk.ClickControl(config, Control(DLG_CONFIG, CONFIG_DONE)));
  ASSERT_TRUE(WaitForNoWindow(program.Pid(), "^Configure Jotnet/2$"));
  desk.Step("told-in-the-status-list", {&program});
  const std::string saved = program.Profile();
  EXPECT_NE(saved.find("\n  Name0002=Carol King\n  Host0002=carol.example\n"), std::string::npos)
      << saved;
  EXPECT_NE(saved.find("\n  Name0001=Bob Jones\n"), std::string::npos) << saved;

  // The new name goes with the next note all the same.
  unsigned long sendNote = 0;
  SendFromMainWindow(desk, program, "Signed anew", &sendNote);
  EXPECT_NE(WaitForWindow(program.Pid(), "^Note # 1 @ "), 0u) << WindowTitles(program.Pid());
  EXPECT_TRUE(WaitUntil([&] {
    return program.NoteLog().find(std::string(RECEIVED_HEAD) + "Annie Smith\r\n") !=
           std::string::npos;
  })) << program.NoteLog();
  desk.Step("renamed-in-memory", {&program});
  CloseSendNote(desk, program, sendNote);
  ExpectAnswersANote(program, FromLoopback(std::stoi(port)), 2, "And the next one");
  ExitFromMainWindow(desk, program);
}

struct ReadOnlyLog {
  const char* file;
  const char* name;
};

// Names the case in the test's name.
void PrintTo(const ReadOnlyLog& log, std::ostream* out) {
  *out << log.file;
}

class ReadOnlyLogs : public testing::TestWithParam<ReadOnlyLog> {};

TEST_P(ReadOnlyLogs, LoseNoNote) {
  const ReadOnlyLog log = GetParam();
  UserDesk desk;
  UserProgram program;
  const ReservedPort reserved;
  const int port = reserved.Number();
  PrepareCopy(program, std::to_string(port), LOOPBACK);
  const std::string earlier = "an entry of an earlier run\r\n";
  program.WriteFile(log.file, earlier);
  ASSERT_TRUE(program.Start({.portArgument = std::to_string(port), .readOnly = {log.file}}))
      << program.Output();
  const test_harness::WaitResult up = program.WaitUntilListening(port);
  ASSERT_TRUE(up) << up.seen << "\n" << program.Output();
  ShowStatusList(desk, program);

  for (int number : {1, 2}) {
    const std::string note = "Note " + std::to_string(number) + " in spite of the log";
    EXPECT_EQ(FromLoopback(port)(NoteMessage("Bob Jones", note)), "OK\r\n");
    EXPECT_NE(WaitForWindow(program.Pid(), "^Note # " + std::to_string(number) + " @ "), 0u)
        << WindowTitles(program.Pid());
  }
  desk.Step(std::string(log.name) + "-read-only", {&program});
  if (std::string(log.file) == "JOTNET2.LOG") {
    // Both notes wait in memory for the log; the status list says so, and
    // at Exit, with the log still read-only, the user is told in a box that
    // they are not in it, and their text goes to standard error.
    EXPECT_TRUE(program.WaitForDebugLine("Error Opening JotnetLog")) << program.DebugLog();
    EXPECT_EQ(program.NoteLog(), earlier);
    const unsigned long main = MainWindow(program);
    ASSERT_NE(main, 0u) << WindowTitles(program.Pid());
    ASSERT_TRUE(desk.ClickControl(main, Control(DLG_MAIN, MAIN_EXIT)));
    const unsigned long box = WaitForWindow(program.Pid(), "^Jotnet/2: note log not written$");
    ASSERT_NE(box, 0u) << WindowTitles(program.Pid());
    desk.Step("note-log-not-written", {&program});
    ASSERT_TRUE(Activate(box));
    ASSERT_TRUE(PressKey("Return"));
    EXPECT_EQ(program.WaitForExit(), 0) << program.Output();
    EXPECT_NE(program.Output().find("Note 1 in spite of the log\n"), std::string::npos)
        << program.Output();
    EXPECT_NE(program.Output().find("2 notes answered in this run are not in the note log"),
              std::string::npos)
        << program.Output();
    EXPECT_EQ(program.NoteLog(), earlier);
    return;
  } else {
    // The debug log cannot be written; the note log keeps every note.
    EXPECT_TRUE(WaitUntil([&] {
      return EntriesStartingWith(program.NoteLog(), RECEIVED_HEAD).size() == 2;
    })) << program.NoteLog();
  }
  ExitFromMainWindow(desk, program);
}

INSTANTIATE_TEST_SUITE_P(Faults, ReadOnlyLogs,
                         testing::Values(ReadOnlyLog{"JOTNET2.LOG", "NoteLog"},
                                         ReadOnlyLog{"JOTNET2.DBG", "DebugLog"}),
                         [](const testing::TestParamInfo<ReadOnlyLog>& info) {
                           return info.param.name;
                         });

constexpr int FLOOD_SENDERS = 8;
constexpr int FLOOD_NOTES_EACH = 5;
constexpr int FLOOD_NOTES = FLOOD_SENDERS * FLOOD_NOTES_EACH;

std::string FloodNote(int sender, int note) {
  return "flood " + std::to_string(sender) + "." + std::to_string(note);
}

// Sends the flood from several peers at once; how many notes were answered.
int SendFlood(int port) {
  std::atomic<int> answered{0};
  std::vector<std::thread> senders;
  for (int sender = 0; sender < FLOOD_SENDERS; ++sender) {
    senders.emplace_back([&, sender] {
      for (int note = 0; note < FLOOD_NOTES_EACH; ++note) {
        if (FromLoopback(port)(NoteMessage("Bob Jones", FloodNote(sender, note))) == "OK\r\n") {
          ++answered;
        }
      }
    });
  }
  for (std::thread& sender : senders) {
    sender.join();
  }
  return answered.load();
}

// Every note of the flood is in the note log once, and so is every number
// the notes were given.
void ExpectFloodLoggedOnce(UserProgram& program) {
  ASSERT_TRUE(WaitUntil([&] {
    return EntriesStartingWith(program.NoteLog(), RECEIVED_HEAD).size() ==
           static_cast<std::size_t>(FLOOD_NOTES);
  })) << program.NoteLog();
  const std::string noteLog = program.NoteLog();
  for (int sender = 0; sender < FLOOD_SENDERS; ++sender) {
    for (int note = 0; note < FLOOD_NOTES_EACH; ++note) {
      const std::string text = FloodNote(sender, note);
      EXPECT_EQ(program_copy::CountOccurrences(noteLog, "\r\n" + text + "\r\n"), 1) << text;
    }
  }
  for (int number = 1; number <= FLOOD_NOTES; ++number) {
    const std::string title = "\r\nNote # " + std::to_string(number) + " @ ";
    EXPECT_EQ(program_copy::CountOccurrences(noteLog, title), 1) << number;
  }
}

TEST(Faults, AFloodOfNotesIsAnsweredShownAndLoggedWholeAndClearEmptiesTheScreen) {
  UserDesk desk;
  UserProgram program;
  const ReservedPort reserved;
  const int port = reserved.Number();
  PrepareCopy(program, std::to_string(port), LOOPBACK);
  program.WriteSetting("Beep", "No", std::to_string(port));
  ASSERT_TRUE(program.Start({.portArgument = std::to_string(port)})) << program.Output();
  const test_harness::WaitResult up = program.WaitUntilListening(port);
  ASSERT_TRUE(up) << up.seen << "\n" << program.Output();
  ShowStatusList(desk, program);

  EXPECT_EQ(SendFlood(port), FLOOD_NOTES);
  // Every note is shown in a window of its own (beside the main window).
  EXPECT_TRUE(WaitUntil(
      [&] { return static_cast<int>(VisibleWindows(program.Pid()).size()) == FLOOD_NOTES + 1; },
      seconds(60)))
      << WindowTitles(program.Pid());
  EXPECT_NE(WaitForWindow(program.Pid(), "^Note # " + std::to_string(FLOOD_NOTES) + " @ "), 0u);
  desk.Step("flooded", {&program});
  ExpectFloodLoggedOnce(program);

  // Clear closes them all; the program answers the next note.
  ASSERT_TRUE(desk.ClickControl(MainWindow(program), Control(DLG_MAIN, MAIN_CLEAR)));
  EXPECT_TRUE(WaitForNoWindow(program.Pid(), "^Note # ", seconds(60)))
      << WindowTitles(program.Pid());
  desk.Step("cleared", {&program});
  ExpectAnswersANote(program, FromLoopback(port), FLOOD_NOTES + 1, "After the flood");
  ExitFromMainWindow(desk, program);
}

}  // namespace
}  // namespace user_test
