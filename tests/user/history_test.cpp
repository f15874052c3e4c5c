// The note history on the desktop: a note sent to the copy itself gives a
// sent and a received entry in the note log; the history, opened from the
// main window's menu, shows both, the search field lets through one or the
// other as the user types; Reply on the received note opens a reply to its
// sender, which is the copy itself and so is not sent; a note logged while
// the history is open shows up in it.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "resources/resource_ids.h"
#include "tests/e2e/program_copy.h"
#include "tests/user/test_peer.h"
#include "tests/user/user_actions.h"
#include "tests/user/user_checks.h"
#include "tests/user/user_desk.h"

namespace user_test {
namespace {

using std::chrono::seconds;

constexpr const char* LOOPBACK = "127.0.0.1";
constexpr const char* NOTE = "Lunch at noon?";
constexpr const char* REPLY = "Noon is fine";
// How often the history window looks at the note log.
constexpr std::chrono::milliseconds HISTORY_FOLLOW_TICK{1000};

TEST(History, ShowsTheNotesSentAndReceivedSearchesThemAndFollowsTheLog) {
  UserDesk desk;
  UserProgram program;
  const ReservedPort reserved;
  const std::string port = std::to_string(reserved.Number());
  program.WriteSetting("MyName", "Bob Jones", port);
  program.WriteSetting("DebugLog", "Yes", port);
  program.WriteSetting("PopUpJotnet", "No", port);
  program.WriteNames({{"Carl Cook", LOOPBACK}});
  ASSERT_TRUE(program.Start({.portArgument = port})) << program.Output();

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
  EXPECT_EQ(WaitForWindow(program.Pid(), "^Reply To:$", seconds(2)), 0u)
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
  // The history takes up the log at its next tick, once a second; nothing
  // outside the window tells when it has, so the picture waits two ticks.
  std::this_thread::sleep_for(2 * HISTORY_FOLLOW_TICK);
  desk.Step("history-follows-the-note", {&program});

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
