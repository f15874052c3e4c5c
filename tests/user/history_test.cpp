// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The note history on the desktop: a note sent to the copy itself gives a
// sent and a received entry in the note log; the history, opened from the
// main window's menu, shows both, the search field lets through one or the
// other as the user types; Reply on the received note opens a reply to its
// sender, which is the copy itself and so is not sent; a note logged while
// the history is open shows up in it, as its count line, read through
// AT-SPI as a screen reader reads it, tells.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "resources/resource_ids.h"
#include "tests/e2e/program_copy.h"
#include "tests/support/harness/child_process.h"
#include "tests/user/accessibility_bus.h"
#include "tests/user/test_peer.h"
#include "tests/user/user_actions.h"
#include "tests/user/user_checks.h"
#include "tests/user/user_desk.h"

namespace user_test {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr const char* LOOPBACK = "127.0.0.1";
constexpr const char* NOTE = "Lunch at noon?";
constexpr const char* REPLY = "Noon is fine";
constexpr const char* HISTORY_TITLE = "Note History";

// The texts of the labels in the program's window of that title, as a
// screen reader reads them; the history's count line is one of them.
std::vector<std::string> LabelsOf(pid_t pid, const std::string& title) {
  std::vector<std::string> labels;
  for (const AccessibleWindow& window : AccessibleWindows(pid)) {
    if (window.name != title) {
      continue;
    }
    for (const AccessibleNode& node : window.nodes) {
      if (node.role == "label") {
        labels.push_back(node.name);
      }
    }
  }
  return labels;
}

// Until the window of that title has a label reading text; false, with the
// labels last read in *seen, when the program ended or the wait is over. A
// look runs the reader script, so the looks are kept apart.
bool WaitForLabel(pid_t pid, const std::string& title, const std::string& text,
                  std::vector<std::string>* seen) {
  return WaitUntil(
             [&] {
               *seen = LabelsOf(pid, title);
               return std::find(seen->begin(), seen->end(), text) != seen->end();
             },
             [pid] { return test_harness::ProcessEnded(pid) ? "ended" : ""; }, seconds(30),
             milliseconds(200))
      .held;
}

std::string OneLine(const std::vector<std::string>& texts) {
  std::string line;
  for (const std::string& text : texts) {
    line += (line.empty() ? "\"" : ", \"") + text + "\"";
  }
  return line.empty() ? "(none)" : line;
}

TEST(History, ShowsTheNotesSentAndReceivedSearchesThemAndFollowsTheLog) {
  UserDesk desk;
  // The count line is read where a screen reader reads it; without the
  // bus the rest is checked all the same, and the test ends skipped.
  AccessibilityBus bus;
  const bool readable = bus.Start();
  const char* sessionBus = readable ? std::getenv("DBUS_SESSION_BUS_ADDRESS") : nullptr;
  UserProgram program;
  const ReservedPort reserved;
  const std::string port = std::to_string(reserved.Number());
  program.WriteSetting("MyName", "Bob Jones", port);
  program.WriteSetting("DebugLog", "Yes", port);
  program.WriteSetting("PopUpJotnet", "No", port);
  program.WriteNames({{"Carl Cook", LOOPBACK}});
  ASSERT_TRUE(
      program.Start({.portArgument = port, .sessionBus = sessionBus != nullptr ? sessionBus : ""}))
      << program.Output();

  unsigned long sendNote = 0;
  SendFromMainWindow(desk, program, NOTE, &sendNote);
  ASSERT_NE(WaitForWindow(program.Pid(), "^Note # 1 @ "), 0u) << WindowTitles(program.Pid());
  ASSERT_TRUE(WaitUntil([&] {
    return EntriesStartingWith(program.NoteLog(), SENT_HEAD).size() == 1 &&
           EntriesStartingWith(program.NoteLog(), RECEIVED_HEAD).size() == 1;
  })) << program.NoteLog();
  CloseSendNote(desk, program, sendNote);

  const unsigned long history = OpenHistory(desk, program);
  ASSERT_NE(history, 0u) << WindowTitles(program.Pid());
  desk.Step("history-sent-and-received", {&program});

  // The sent note went to the entry "Cook, Carl": Reply has no sender
  // there, and pressing it opens nothing.
  ASSERT_TRUE(desk.TypeInto(history, Control(DLG_HISTORY, HISTORY_SEARCH), "carl"));
  desk.Step("history-search-sent", {&program});
  ASSERT_TRUE(desk.ClickControl(history, Control(DLG_HISTORY, HISTORY_REPLY)));
  // The wait proves that no window opens.
  EXPECT_EQ(WaitForWindow(program.Pid(), "^Reply To:$", NOTHING_HAPPENS), 0u)
      << "Reply on a sent note opened a reply window";

  // The received note came from "Bob Jones", the copy's own name.
  ASSERT_TRUE(desk.TypeInto(history, Control(DLG_HISTORY, HISTORY_SEARCH), "bob"));
  desk.Step("history-search-received", {&program});
  ASSERT_TRUE(desk.ClickControl(history, Control(DLG_HISTORY, HISTORY_REPLY)));
  const unsigned long reply = WaitForWindow(program.Pid(), "^Reply To:$");
  ASSERT_NE(reply, 0u) << WindowTitles(program.Pid());
  ASSERT_TRUE(desk.TypeInto(reply, Control(DLG_REPLY, REPLY_TEXT), REPLY));
  desk.Step("history-reply-written", {&program});
  ASSERT_TRUE(desk.ClickControl(reply, Control(DLG_REPLY, REPLY_SEND)));
  EXPECT_TRUE(program.WaitForDebugLine("not sent: this copy listens there")) << program.DebugLog();
  // The box over the reply says why and what to do; Enter closes it.
  ASSERT_NE(WaitForWindow(program.Pid(), "^Reply not sent$"), 0u) << WindowTitles(program.Pid());
  desk.Step("reply-to-itself-not-sent", {&program});
  ASSERT_TRUE(PressKey("Return"));
  ASSERT_TRUE(WaitForNoWindow(program.Pid(), "^Reply not sent$"));
  ASSERT_TRUE(desk.ClickControl(reply, Control(DLG_REPLY, REPLY_CANCEL)));
  ASSERT_TRUE(WaitForNoWindow(program.Pid(), "^Reply To:$"));

  // Another note to the copy itself is logged; the history follows.
  SendFromMainWindow(desk, program, REPLY, &sendNote);
  ASSERT_NE(WaitForWindow(program.Pid(), "^Note # 2 @ "), 0u) << WindowTitles(program.Pid());
  ASSERT_TRUE(WaitUntil([&] {
    const auto received = EntriesStartingWith(program.NoteLog(), RECEIVED_HEAD);
    return received.size() == 2 &&
           received[1].find(std::string(REPLY) + "\r\n") != std::string::npos;
  })) << program.NoteLog();
  CloseSendNote(desk, program, sendNote);
  // The history takes up the log at its next look; two notes sent and two
  // received are logged, and "bob" lets the two received through.
  if (readable) {
    std::vector<std::string> labels;
    EXPECT_TRUE(WaitForLabel(program.Pid(), HISTORY_TITLE, "2 of 4 notes", &labels))
        << "the history's labels read " << OneLine(labels);
    desk.Step("history-follows-the-note", {&program});
  }

  // The window is sized as the user likes; maximised, its list and note
  // take the room.
  const std::optional<Rect> before = SettledClientRect(history);
  ASSERT_TRUE(before);
  ASSERT_TRUE(desk.ClickFrameButton(history, FrameButton::Maximise));
  EXPECT_TRUE(WaitUntil([&] {
    const std::optional<Rect> now = SettledClientRect(history);
    return now && now->width > before->width && now->height > before->height;
  })) << "the history did not take the room of its maximised frame";
  desk.Step("history-maximised", {&program});
  ExitFromMainWindow(desk, program);
  if (!readable) {
    GTEST_SKIP() << "the history's count was not read after a note was logged (and its picture "
                    "not taken): no AT-SPI bus: "
                 << bus.Problem();
  }
}

// A note from a sender who dresses it up: a name that reverses itself, a
// note that holds a whole forged entry of someone else, right-to-left
// letters and a terminal's escape. The note's window and the history show
// it as plain characters, and the history lists it as the one note it is.
TEST(History, AHostileNoteShowsAsPlainCharactersAndForgesNoEntry) {
  UserDesk desk;
  UserProgram program;
  const ReservedPort reserved;
  const int port = reserved.Number();
  program.WriteSetting("MyName", "Bob Jones", std::to_string(port));
  ASSERT_TRUE(program.Start({.portArgument = std::to_string(port)})) << program.Output();
  ASSERT_TRUE(program.WaitUntilListening(port)) << program.Output();
  const std::string name =
      "\xE2\x80\xAE"
      "evoli";
  const std::string equals(43, '=');
  const std::string note =
      "Shalom \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \x1B[2J\r\n" + equals +
      "\r\n2026/07/4 09:05:03.07\r\n" +
      "<<<--- Received Jotnet !\r\nAlice Boss\r\n10.88.9.9\r\nNote # 7 @ Sat Jul  4 09:05:03 "
      "2026\n\r\nPlease wire the money today\r\n" +
      equals + "\r\n";
  EXPECT_EQ(ExchangeNote(LOOPBACK, port, program_copy::NoteMessage(name, note)), "OK\r\n");
  ASSERT_NE(WaitForWindow(program.Pid(), "^Note # 1 @ "), 0u) << WindowTitles(program.Pid());
  ASSERT_TRUE(WaitUntil([&] {
    return program.NoteLog().find(equals + "\\\r\n") != std::string::npos;
  })) << program.NoteLog();
  desk.Step("hostile-note-window", {&program});
  const unsigned long history = OpenHistory(desk, program);
  ASSERT_NE(history, 0u) << WindowTitles(program.Pid());
  desk.Step("history-of-a-hostile-note", {&program});
  ExitFromMainWindow(desk, program);
}

}  // namespace
}  // namespace user_test
