// What the keyboard does in the note windows: the focus where the typing
// goes (the note text of a new Send Note, the reply text of a reply window,
// below the separator for Reply Include), and Escape closing the window.
#include <gtest/gtest.h>
#include <netinet/in.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>

#include "tests/support/program/suite_transport.h"
#include "tests/windows/note_window_fixture.h"
#include "windows/auto_reply_display.h"
#include "windows/received_note_window.h"
#include "windows/reply_window.h"
#include "windows/send_note_window.h"

namespace {

using shell_test::PumpUntil;

class Keyboard : public windows_test::NoteWindowTest {
 protected:
  void SetUp() override {
    NoteWindowTest::SetUp();
    WriteUsualProfile({{SET_REVERSE_LOOKUP, "No"}});
    NamesWrite("Name0001", "Ann");
    NamesWrite("Host0001", "127.0.0.1");
    ReadAllSettings();
  }

  // Shows the window as the window manager would, active.
  static void Activate(HWND window) {
    QApplication::setActiveWindow(WinQueryWidget(window));
    PumpUntil([] { return WinQueryQueuedCount() == 0; });
  }

  static ULONG FocusedId() { return WinQueryWindowUShort(WinQueryFocus(HWND_DESKTOP), QWS_ID); }

  static void Press(Qt::Key key, const QString& text = {}) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(focus, &press);
  }

  // A received note from 127.0.0.1, shown.
  HWND ReceivedNote(const std::string& message) {
    const HWND note =
        OpenDialog(DLG_RECEIVED_NOTE, ReceivedNoteWindowProc, HWND_DESKTOP, SuiteWindowRecord());
    NoteRecord* record = MakeRecord(message, 1, htonl(INADDR_LOOPBACK));
    HandToWindow(note, record);
    return note;
  }

  // The reply window that the received note's button opens, with its
  // posted address and quote handled.
  HWND ReplyTo(HWND note, USHORT button) {
    WinSendMsg(note, WM_COMMAND, MPFROMSHORT(button), MPVOID);
    const HWND reply = WinWindowFromID(HWND_DESKTOP, DLG_REPLY);
    Activate(reply);
    return reply;
  }
};

TEST_F(Keyboard, SendNoteOpensWithTheFocusInTheNoteAndABlankIsTypedNotPressed) {
  const HWND sendNote =
      OpenDialog(DLG_SEND_NOTE, SendNoteWindowProc, HWND_DESKTOP, SuiteWindowRecord());
  Activate(sendNote);
  EXPECT_EQ(FocusedId(), SEND_NOTE_TEXT);
  Press(Qt::Key_Space, " ");
  Press(Qt::Key_H, "H");
  PumpUntil([] { return WinQueryQueuedCount() == 0; });
  EXPECT_EQ(Text(sendNote, SEND_NOTE_TEXT), " H");
  EXPECT_EQ(Text(sendNote, SEND_NOTE_STATUS), "") << "Send was pressed";
  EXPECT_EQ(NoteLog(), "");
}

TEST_F(Keyboard, ReplyTypesIntoTheReplyTextAndReplyIncludeBelowTheSeparator) {
  const HWND note = ReceivedNote("0003Bob0011Hello there");
  const HWND reply = ReplyTo(note, RECEIVED_REPLY);
  EXPECT_EQ(FocusedId(), REPLY_TEXT);
  WinDestroyWindow(reply);

  const HWND quoting = ReplyTo(note, RECEIVED_REPLY_INCLUDE);
  EXPECT_EQ(FocusedId(), REPLY_TEXT);
  Press(Qt::Key_O, "O");
  Press(Qt::Key_K, "k");
  EXPECT_EQ(Text(quoting, REPLY_TEXT), "Hello there\r\n------- Reply ------\r\nOk");
}

// Escape closes each window that shows or writes a note; the window goes
// as its Close button would take it.
TEST_F(Keyboard, EscapeClosesSendNoteTheReplyTheReceivedNoteAndTheAutoReply) {
  const HWND note = ReceivedNote("0003Bob0005Hello");
  const HWND reply = ReplyTo(note, RECEIVED_REPLY);
  const HWND autoReply =
      OpenDialog(DLG_AUTOREPLY_DISPLAY, AutoReplyDisplayProc, HWND_DESKTOP, SuiteWindowRecord());
  const HWND sendNote =
      OpenDialog(DLG_SEND_NOTE, SendNoteWindowProc, HWND_DESKTOP, SuiteWindowRecord());
  for (const HWND window : {sendNote, reply, note, autoReply}) {
    SCOPED_TRACE(testing::Message() << "window " << WinQueryWindowUShort(window, QWS_ID));
    Activate(window);
    Press(Qt::Key_Escape);
    EXPECT_TRUE(PumpUntil([window] { return !WinIsWindow(0, window); }));
  }
}

}  // namespace
