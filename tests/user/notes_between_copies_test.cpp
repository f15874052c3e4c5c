// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Two copies on one machine, as the README's first try has them, on a
// desktop with a notification server (dunst) and a tray (trayer): Alice
// fills her Names page by keyboard alone with three people, her own other
// copy Bob among them with his port; she picks Bob, the second entry, by
// keyboard and sends, and only Bob's copy receives the note while her
// window tells that it went; Bob replies, replies with the note included,
// and replies from his note history, and every reply reaches Alice's copy,
// none his own. Each step is kept as a picture.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "resources/resource_ids.h"
#include "tests/user/desktop_parts.h"
#include "tests/user/test_peer.h"
#include "tests/user/tool_run.h"
#include "tests/user/user_actions.h"
#include "tests/user/user_checks.h"
#include "tests/user/user_desk.h"

namespace user_test {
namespace {

using std::chrono::seconds;

constexpr const char* LOOPBACK = "127.0.0.1";
constexpr const char* NOTE = "Coffee at ten?";

std::vector<std::string> ReceivedNotes(const UserProgram& program) {
  return EntriesStartingWith(program.NoteLog(), RECEIVED_HEAD);
}

bool PressKeys(const std::vector<std::string>& keys) {
  for (const std::string& key : keys) {
    if (!PressKey(key)) {
      return false;
    }
  }
  return true;
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// One entry typed on the Names page, the typing in its Name field: name,
// Tab, host, Tab, port, Enter (Add is the page's default button); then
// back to Name for the next, once the page has taken the Add (its lookup
// of the host is in the debug log).
bool TypeEntry(const UserProgram& program, const std::string& name, const std::string& host,
               int port) {
  const std::size_t before = Occurrences(program.DebugLog(), "Checking Host for duplicate [");
  return TypeText(name) && PressKeys({"Tab"}) && TypeText(host) && PressKeys({"Tab"}) &&
         TypeText(std::to_string(port)) && PressKeys({"Return"}) && WaitUntil([&] {
           return Occurrences(program.DebugLog(), "Checking Host for duplicate [") > before;
         }) &&
         PressKeys({"shift+Tab", "shift+Tab"});
}

// A copy of its own user, with its files in its own folder.
void PrepareCopy(UserProgram& program, const std::string& port, const std::string& user) {
  program.WriteSetting("MyName", user, port);
  program.WriteSetting("DebugLog", "Yes", port);
  program.WriteSetting("ReverseLookup", "No", port);
  program.WriteSetting("Default6711", "No", port);
  program.WriteSetting("PopUpJotnet", "Yes", port);
}

// The reply window Bob opens with button of his note window, the reply
// typed at once (below the quote for Reply Include) and sent with
// Ctrl+Enter; true once Alice's copy holds count received notes.
void ReplyFrom(UserDesk& desk, UserProgram& bob, UserProgram& alice, unsigned long window,
               const ControlKey& button, const std::string& text, std::size_t count,
               const std::string& step) {
  const bool quotes =
      button.window == DLG_RECEIVED_NOTE && button.control == RECEIVED_REPLY_INCLUDE;
  const int freedBefore = FreedRecords(bob);
  ASSERT_TRUE(desk.ClickControl(window, button));
  const unsigned long reply = WaitForWindow(bob.Pid(), "^Reply To:$");
  ASSERT_NE(reply, 0u) << WindowTitles(bob.Pid());
  // Typed once the reply window has the quote (which replaces what the
  // field holds) and the focus.
  if (quotes) {
    ASSERT_TRUE(WaitUntil([&] { return FreedRecords(bob) > freedBefore; }))
        << "the reply window took no quote";
  }
  ASSERT_TRUE(Activate(reply));
  ASSERT_TRUE(TypeText(text));
  desk.Step(step + "-written", {&bob});
  ASSERT_TRUE(PressKey("ctrl+Return"));
  ASSERT_TRUE(WaitUntil([&] { return ReceivedNotes(alice).size() == count; }))
      << alice.NoteLog() << bob.DebugLog();
  EXPECT_NE(ReceivedNotes(alice).back().find(text + "\r\n"), std::string::npos)
      << ReceivedNotes(alice).back();
  desk.Step(step + "-arrived", {&alice, &bob});
  ASSERT_TRUE(Activate(reply));
  ASSERT_TRUE(PressKey("Escape"));
  ASSERT_TRUE(WaitForNoWindow(bob.Pid(), "^Reply To:$"));
}

TEST(NotesBetweenCopies, ChosenByKeyboardSentToOneToldAndRepliedToTheWriter) {
  // The desktop's parts; a missing one is told, and the copies go on
  // without it as they would on such a desktop.
  const std::string folder = MakeFolder("/tmp/jotnet2-hour-XXXXXX");
  PrivateSessionBus bus;
  std::unique_ptr<BackgroundTool> notifications;
  if (ToolInstalled("dunst") && !bus.Address().empty()) {
    notifications = std::make_unique<BackgroundTool>(
        std::vector<std::string>{"dunst"}, folder + "/dunst.log",
        std::vector<std::string>{"DBUS_SESSION_BUS_ADDRESS=" + bus.Address()});
  }
  std::unique_ptr<BackgroundTool> tray;
  if (ToolInstalled("trayer")) {
    tray = std::make_unique<BackgroundTool>(
        std::vector<std::string>{"trayer", "--edge", "top", "--align", "right", "--widthtype",
                                 "request", "--height", "32", "--SetDockType", "true",
                                 "--transparent", "false"},
        folder + "/trayer.log");
    TrayWindow(1);
  }
  UserDesk desk;

  // Ann and Cy are copies played by the test: nothing may reach them.
  const int annListening = ListeningSocket("127.0.0.2", 0);
  const int cyListening = ListeningSocket("127.0.0.3", 0);
  ASSERT_TRUE(annListening >= 0 && cyListening >= 0);
  const int annPort = BoundPort(annListening);
  const int cyPort = BoundPort(cyListening);
  TestPeer ann(annListening, TestPeer::Answer::Ok);
  TestPeer cy(cyListening, TestPeer::Answer::Ok);

  const ReservedPort aliceReserved;
  const ReservedPort bobReserved;
  const std::string alicePort = std::to_string(aliceReserved.Number());
  const std::string bobPort = std::to_string(bobReserved.Number());
  UserProgram alice;
  UserProgram bob;
  PrepareCopy(alice, alicePort, "Alice");
  alice.WriteSetting("TrayIcon", "Yes", alicePort);
  PrepareCopy(bob, bobPort, "Bob");
  bob.WriteNames({{"Alice", LOOPBACK}});
  bob.WriteNamePort(1, aliceReserved.Number());
  ASSERT_TRUE(alice.Start({.portArgument = alicePort, .sessionBus = bus.Address()}))
      << alice.Output();
  ASSERT_TRUE(bob.Start({.portArgument = bobPort, .sessionBus = bus.Address()})) << bob.Output();
  ASSERT_TRUE(WaitUntil([&] {
    return alice.Listening(aliceReserved.Number()) && bob.Listening(bobReserved.Number());
  }));
  const unsigned long aliceMain = MainWindow(alice);
  ASSERT_NE(aliceMain, 0u) << WindowTitles(alice.Pid());
  desk.Step("two-copies", {&alice, &bob});

  // Alice's Names page, filled by keyboard alone once the typing is in its
  // Name field.
  ASSERT_TRUE(desk.ClickControl(aliceMain, Control(DLG_MAIN, MAIN_CONFIG)));
  const unsigned long config = WaitForWindow(alice.Pid(), "^Configure Jotnet/2$");
  ASSERT_NE(config, 0u) << WindowTitles(alice.Pid());
  ASSERT_TRUE(desk.ClickControl(config, PageIcon(NAMES_PAGE_ICON)));
  ASSERT_TRUE(desk.ClickControl(config, PageControl(DLG_NAMES_PAGE, NAMES_NAME)));
  ASSERT_TRUE(TypeEntry(alice, " Ann ", "127.0.0.2", annPort));
  desk.Step("names-page-first-entry", {&alice});
  ASSERT_TRUE(TypeEntry(alice, "Bob", LOOPBACK, bobReserved.Number()));
  ASSERT_TRUE(TypeEntry(alice, "Cy", " 127.0.0.3", cyPort));
  desk.Step("names-page-filled-by-keyboard", {&alice});
  ASSERT_TRUE(desk.ClickControl(config, Control(DLG_CONFIG, CONFIG_DONE)));
  ASSERT_TRUE(WaitForNoWindow(alice.Pid(), "^Configure Jotnet/2$"));
  const std::string profile = alice.Profile();
  // The blanks typed around a name and a host are no part of them.
  const std::vector<std::string> stored = {
      "Name0001=Ann",        "Host0001=127.0.0.2", "Name0002=Bob",      "Host0002=127.0.0.1",
      "Port0002=" + bobPort, "Name0003=Cy",        "Host0003=127.0.0.3"};
  for (const std::string& line : stored) {
    EXPECT_NE(profile.find(" " + line + "\n"), std::string::npos) << line << "\n" << profile;
  }

  // The note written, the list reached by Shift+Tab, the second entry
  // chosen with Down, Ctrl+Enter.
  ASSERT_TRUE(desk.ClickControl(aliceMain, Control(DLG_MAIN, MAIN_SEND)));
  const unsigned long sendNote = WaitForWindow(alice.Pid(), "^Send Note$");
  ASSERT_NE(sendNote, 0u) << WindowTitles(alice.Pid());
  // Typed once the desktop has given the new window the focus.
  ASSERT_TRUE(WaitUntil([&] { return IsActive(sendNote); })) << "Send Note is not active";
  ASSERT_TRUE(TypeText(NOTE));
  ASSERT_TRUE(PressKeys({"shift+Tab", "Down"}));
  desk.Step("second-entry-chosen-by-keyboard", {&alice});
  ASSERT_TRUE(PressKey("ctrl+Return"));
  const unsigned long received = WaitForWindow(bob.Pid(), "^Note # 1 @ ");
  ASSERT_NE(received, 0u) << WindowTitles(bob.Pid());
  ASSERT_TRUE(WaitUntil([&] { return ReceivedNotes(bob).size() == 1; })) << bob.NoteLog();
  EXPECT_NE(ReceivedNotes(bob)[0].find("Alice\r\n127.0.0.1\r\n"), std::string::npos)
      << ReceivedNotes(bob)[0];
  EXPECT_TRUE(alice.WaitForDebugLine(StatusDebugLine(ST_SENT, MessageLength("Alice", NOTE))))
      << alice.DebugLog();
  // The outcome stays in the line after the worker went back to waiting
  // (its empty status, once at its start and once after the note).
  EXPECT_TRUE(WaitUntil([&] { return Occurrences(alice.DebugLog(), "UserStatus: 18 [") >= 2; }))
      << alice.DebugLog();
  ASSERT_TRUE(Activate(sendNote));
  desk.Step("success-line", {&alice});
  const auto sent = EntriesStartingWith(alice.NoteLog(), SENT_HEAD);
  ASSERT_EQ(sent.size(), 1u) << alice.NoteLog();
  EXPECT_NE(sent[0].find("\r\nBob\r\n127.0.0.1\r\n"), std::string::npos) << sent[0];
  CloseSendNote(desk, alice, sendNote);

  // Bob's replies: from the note, with the note included, and from his
  // note history; each reaches Alice, none comes back to Bob.
  ASSERT_NO_FATAL_FAILURE(ReplyFrom(desk, bob, alice, received,
                                    Control(DLG_RECEIVED_NOTE, RECEIVED_REPLY), "Ten is fine", 1,
                                    "reply"));
  ASSERT_NO_FATAL_FAILURE(ReplyFrom(desk, bob, alice, received,
                                    Control(DLG_RECEIVED_NOTE, RECEIVED_REPLY_INCLUDE),
                                    "See you there", 2, "reply-include"));
  EXPECT_NE(ReceivedNotes(alice)[1].find(std::string(NOTE) + "\r\n------- Reply ------\r\n"),
            std::string::npos)
      << ReceivedNotes(alice)[1];
  const unsigned long history = OpenHistory(desk, bob);
  ASSERT_NE(history, 0u) << WindowTitles(bob.Pid());
  ASSERT_TRUE(desk.TypeInto(history, Control(DLG_HISTORY, HISTORY_SEARCH), "alice"));
  desk.Step("history", {&bob});
  ASSERT_NO_FATAL_FAILURE(ReplyFrom(desk, bob, alice, history, Control(DLG_HISTORY, HISTORY_REPLY),
                                    "From the history", 3, "history-reply"));

  EXPECT_EQ(ReceivedNotes(bob).size(), 1u) << "a reply came back to Bob: " << bob.NoteLog();
  EXPECT_TRUE(ann.Messages().empty()) << "the note went to the first entry too";
  EXPECT_TRUE(cy.Messages().empty()) << "the note went to the third entry too";
  ExitFromMainWindow(desk, bob);
  ExitFromMainWindow(desk, alice);
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

}  // namespace
}  // namespace user_test
