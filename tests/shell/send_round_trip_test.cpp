// The whole road of a note inside one copy, through its own windows and the
// real transport: the address book holds the copy itself (127.0.0.1), the
// Send Note window sends, the listener answers, the received-note window
// shows the note, and its Reply and Reply Include send answers back.
#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>
#include <utility>

#include "settings/profile.h"
#include "tests/shell/answering_peer.h"
#include "tests/shell/main_window_fixture.h"
#include "tests/support/program/suite_transport.h"
#include "windows/reply_window.h"
#include "windows/send_note_window.h"

namespace {

using shell_test::AnsweringPeer;
using shell_test::MainWindowTest;
using shell_test::PumpUntil;

class SendRoundTrip : public MainWindowTest {
 protected:
  // The copy with itself in its address book.
  void OpenWithItselfInTheBook(const std::vector<std::pair<int, std::string>>& settings = {}) {
    NamesWrite("Name0001", "Myself");
    NamesWrite("Host0001", "127.0.0.1");
    auto all = settings;
    all.push_back({SET_BEEP, "No"});
    OpenWithTransport(all);
  }

  // A received-note window on the desktop whose note is text, or 0.
  static HWND ReceivedNoteShowing(const std::string& text) {
    for (const QWidget* widget : QApplication::topLevelWidgets()) {
      const HWND hwnd = WinWindowFromWidget(widget);
      if (hwnd != 0 && WinIsWindow(0, hwnd) &&
          WinQueryWindowUShort(hwnd, QWS_ID) == DLG_RECEIVED_NOTE &&
          Text(hwnd, RECEIVED_NOTE) == text) {
        return hwnd;
      }
    }
    return 0;
  }

  std::vector<std::string> LogTexts() const {
    std::vector<std::string> texts;
    for (const auto& entry : program_copy::NoteLogEntries(NoteLog())) {
      texts.push_back(entry.text);
    }
    return texts;
  }

  HWND SendThroughTheWindow(const std::string& note) {
    const HWND send = OpenDialog(DLG_SEND_NOTE, SendNoteWindowProc, main_, SuiteWindowRecord());
    WinSetDlgItemText(send, SEND_NOTE_TEXT, note.c_str());
    WinSendMsg(send, WM_COMMAND, MPFROMSHORT(SEND_NOTE_SEND), MPVOID);
    return send;
  }
};

TEST_F(SendRoundTrip, NoteSentToItselfIsShownLoggedAndReported) {
  OpenWithItselfInTheBook();
  const HWND send = SendThroughTheWindow("Hello me");
  HWND note = 0;
  ASSERT_TRUE(PumpUntil([&] { return (note = ReceivedNoteShowing("Hello me")) != 0; }));
  EXPECT_EQ(Text(note, RECEIVED_NAME_GROUP), "Tester");
  EXPECT_EQ(Text(note, RECEIVED_HOST), "127.0.0.1");
  ASSERT_TRUE(PumpUntil([&] { return HasStatus("Message Sent! # characters = 22"); }));
  EXPECT_TRUE(HasStatus("Message queued to thread " + std::to_string(port_) + " ..."));
  EXPECT_TRUE(HasStatus("Connected, sending message to [127.0.0.1]"));
  // The listener logs the note as it answers it, so the received entry may
  // come before the sender's own; each is checked whatever the order.
  auto texts = LogTexts();
  ASSERT_EQ(texts.size(), 2u);
  if (texts[0].rfind(">>>--- Sent Jotnet", 0) != 0) {
    std::swap(texts[0], texts[1]);
  }
  EXPECT_TRUE(program_copy::MatchesAroundAsctime(texts[0], ">>>--- Sent Jotnet\r\n",
                                                 "\r\nMyself\r\n127.0.0.1\r\nHello me\r\n"))
      << texts[0];
  EXPECT_EQ(texts[1].rfind("<<<--- Received Jotnet !\r\nTester\r\n127.0.0.1\r\nNote # ", 0), 0u)
      << texts[1];
  EXPECT_EQ(texts[1].substr(texts[1].size() - 12), "\r\nHello me\r\n");
  WinSendMsg(send, WM_CLOSE, MPVOID, MPVOID);
}

TEST_F(SendRoundTrip, AutomaticReplyOfTheCopyOpensItsDisplayToo) {
  OpenWithItselfInTheBook({{SET_AUTO_REPLY, "Yes"}, {SET_AUTO_TEXT, "Out to lunch"}});
  SendThroughTheWindow("Anyone?");
  ASSERT_TRUE(PumpUntil([] { return WinWindowFromID(HWND_DESKTOP, DLG_AUTOREPLY_DISPLAY) != 0; }));
  const HWND display = WinWindowFromID(HWND_DESKTOP, DLG_AUTOREPLY_DISPLAY);
  ASSERT_TRUE(PumpUntil([&] { return Text(display, AUTOREPLY_TEXT) == "Out to lunch"; }));
  EXPECT_TRUE(PumpUntil([] { return ReceivedNoteShowing("Anyone?") != 0; }));
}

// The copy sends a note to itself, written by "Tester"; the writer's own
// copy is the peer, known to the address book by its port.
TEST_F(SendRoundTrip, ReplyAndReplyIncludeGoToTheWritersCopy) {
  AnsweringPeer writer("OK\r\n", 2);
  NamesWrite("Name0002", "Tester");
  NamesWrite("Host0002", "localhost");
  NamesWrite("Port0002", std::to_string(writer.Port()).c_str());
  NamesWrite("Port0001", std::to_string(port_).c_str());
  OpenWithItselfInTheBook({{SET_DEFAULT_6711, "No"}, {SET_SORT_NAME_LIST, "No"}});
  SendThroughTheWindow("Lunch?");
  HWND note = 0;
  ASSERT_TRUE(PumpUntil([&] { return (note = ReceivedNoteShowing("Lunch?")) != 0; }));

  WinSendMsg(note, WM_COMMAND, MPFROMSHORT(RECEIVED_REPLY), MPVOID);
  HWND reply = WinWindowFromID(HWND_DESKTOP, DLG_REPLY);
  ASSERT_TRUE(PumpUntil([&] { return Text(reply, REPLY_HOST) == "127.0.0.1"; }));
  WinSetDlgItemText(reply, REPLY_TEXT, "Yes");
  WinSendMsg(reply, WM_COMMAND, MPFROMSHORT(REPLY_SEND), MPVOID);
  ASSERT_TRUE(PumpUntil([&] { return writer.Answered() == 1; }));
  EXPECT_EQ(writer.Received(), "0006Tester0003Yes");
  // The line tells the outcome; closed only then, the window leaves no
  // notification of it behind.
  ASSERT_TRUE(
      PumpUntil([&] { return Text(reply, REPLY_STATUS) == "Message Sent! # characters = 17"; }));
  WinSendMsg(reply, WM_CLOSE, MPVOID, MPVOID);

  WinSendMsg(note, WM_COMMAND, MPFROMSHORT(RECEIVED_REPLY_INCLUDE), MPVOID);
  reply = WinWindowFromID(HWND_DESKTOP, DLG_REPLY);
  ASSERT_TRUE(
      PumpUntil([&] { return Text(reply, REPLY_TEXT) == "Lunch?\r\n------- Reply ------\r\n"; }));
  WinSetDlgItemText(reply, REPLY_TEXT, (Text(reply, REPLY_TEXT) + "At noon").c_str());
  WinSendMsg(reply, WM_COMMAND, MPFROMSHORT(REPLY_SEND), MPVOID);
  ASSERT_TRUE(PumpUntil([&] { return writer.Answered() == 2; }));
  EXPECT_EQ(writer.AllReceived()[1], "0006Tester0037Lunch?\r\n------- Reply ------\r\nAt noon");
  EXPECT_EQ(ReceivedNoteShowing("Yes"), 0u) << "no reply came back to this copy";
  ASSERT_TRUE(PumpUntil([&] { return Text(reply, REPLY_STATUS).rfind("Message Sent!", 0) == 0; }));
}

// A writer this copy knows no port of would be replied to on this copy's
// own port: on this machine that is this copy, so nothing is sent and the
// line says what to do.
TEST_F(SendRoundTrip, AReplyThatWouldComeBackToThisCopyIsNotSent) {
  OpenWithItselfInTheBook();
  SendThroughTheWindow("Lunch?");
  HWND note = 0;
  ASSERT_TRUE(PumpUntil([&] { return (note = ReceivedNoteShowing("Lunch?")) != 0; }));
  WinSendMsg(note, WM_COMMAND, MPFROMSHORT(RECEIVED_REPLY), MPVOID);
  const HWND reply = WinWindowFromID(HWND_DESKTOP, DLG_REPLY);
  ASSERT_TRUE(PumpUntil([&] { return Text(reply, REPLY_HOST) == "127.0.0.1"; }));
  WinSetDlgItemText(reply, REPLY_TEXT, "Yes");
  WinSendMsg(reply, WM_COMMAND, MPFROMSHORT(REPLY_SEND), MPVOID);
  EXPECT_EQ(Text(reply, REPLY_STATUS), "Reply not sent");
  ASSERT_EQ(MessageBoxes().size(), 1u);
  EXPECT_EQ(MessageBoxes()[0].title, "Reply not sent");
  EXPECT_NE(MessageBoxes()[0].text.find("Add the writer on the Names page with the port"),
            std::string::npos)
      << MessageBoxes()[0].text;
  ASSERT_TRUE(PumpUntil([] { return WinQueryQueuedCount() == 0; }));
  EXPECT_EQ(ReceivedNoteShowing("Yes"), 0u);
  EXPECT_TRUE(WinIsWindow(0, reply)) << "the reply stays for the user to act";
}

}  // namespace
