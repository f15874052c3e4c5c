// What the keyboard does in the note windows: the focus where the typing
// goes (the note text of a new Send Note, the reply text of a reply window,
// below the separator for Reply Include), and Escape closing the window.
#include <gtest/gtest.h>
#include <netinet/in.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>

#include "platform/win/controls/container.h"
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

// Typing past the limit of a note is told in the status line, in Send
// Note and in a reply, and the note keeps what fits.
TEST_F(Keyboard, ANoteAtItsLimitSaysSoInTheStatusLine) {
  const HWND note = ReceivedNote("0003Bob0005Hello");
  const HWND reply = ReplyTo(note, RECEIVED_REPLY);
  const HWND sendNote =
      OpenDialog(DLG_SEND_NOTE, SendNoteWindowProc, HWND_DESKTOP, SuiteWindowRecord());
  const struct {
    HWND window;
    ULONG text;
    ULONG status;
  } windows[] = {{sendNote, SEND_NOTE_TEXT, SEND_NOTE_STATUS}, {reply, REPLY_TEXT, REPLY_STATUS}};
  for (const auto& each : windows) {
    SCOPED_TRACE(testing::Message() << "window " << WinQueryWindowUShort(each.window, QWS_ID));
    Activate(each.window);
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(each.window, each.text));
    WinSetDlgItemText(each.window, each.text, std::string(2047, 'a').c_str());
    WinSendDlgItemMsg(each.window, each.text, MLM_SETSEL, MPFROMLONG(-1), MPFROMLONG(-1));
    Press(Qt::Key_B, "b");
    EXPECT_EQ(Text(each.window, each.status), "") << "not yet at the limit";
    Press(Qt::Key_C, "c");
    EXPECT_EQ(Text(each.window, each.text), std::string(2047, 'a') + "b");
    EXPECT_EQ(Text(each.window, each.status), "Note full: 2048 characters");
    // Whole in the line, not shortened to fit it.
    EXPECT_TRUE(WinQueryWidget(WinWindowFromID(each.window, each.status))->toolTip().isEmpty());
  }
}

// The recipients as a user picks them by keyboard, from the list as Send
// Note opens it (the first entry selected): each row of keys ends with the
// entries marked '*' selected, and the current row is the one named.
struct ListKeys {
  const char* what;
  std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
  std::string selected;
};

class RecipientKeys : public Keyboard, public testing::WithParamInterface<ListKeys> {};

TEST_P(RecipientKeys, MoveExtendAndToggleTheSelectionAsEveryListDoes) {
  NamesWrite("Name0002", "Bob");
  NamesWrite("Host0002", "127.0.0.2");
  NamesWrite("Name0003", "Cy");
  NamesWrite("Host0003", "127.0.0.3");
  NamesWrite("NameCount", "3");
  WriteProfile({{SET_SORT_NAME_LIST, "No"}});
  ReadAllSettings();
  const HWND sendNote =
      OpenDialog(DLG_SEND_NOTE, SendNoteWindowProc, HWND_DESKTOP, SuiteWindowRecord());
  Activate(sendNote);
  const HWND list = WinWindowFromID(sendNote, SEND_NOTE_NAMES);
  WinSetFocus(HWND_DESKTOP, list);
  for (const auto& [key, modifiers] : GetParam().keys) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QKeyEvent press(QEvent::KeyPress, key, modifiers, key == Qt::Key_Space ? " " : "");
    QApplication::sendEvent(focus, &press);
  }
  std::string selected;
  for (HRECORD r = ContainerFirstRecord(list); r != 0; r = ContainerNextRecord(list, r)) {
    char name[32] = {};
    ContainerQueryRecordText(list, r, 0, sizeof name, name);
    selected += std::string(name) + (ContainerIsRecordSelected(list, r) ? "* " : " ");
  }
  EXPECT_EQ(selected, GetParam().selected);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, RecipientKeys,
    testing::Values(
        ListKeys{"Opened", {}, "Ann* Bob Cy "},
        ListKeys{"Down", {{Qt::Key_Down, Qt::NoModifier}}, "Ann Bob* Cy "},
        ListKeys{"DownDownUp",
                 {{Qt::Key_Down, Qt::NoModifier},
                  {Qt::Key_Down, Qt::NoModifier},
                  {Qt::Key_Up, Qt::NoModifier}},
                 "Ann Bob* Cy "},
        ListKeys{"ShiftDown", {{Qt::Key_Down, Qt::ShiftModifier}}, "Ann* Bob* Cy "},
        ListKeys{"CtrlDownMovesOnly", {{Qt::Key_Down, Qt::ControlModifier}}, "Ann* Bob Cy "},
        ListKeys{"CtrlDownCtrlSpace",
                 {{Qt::Key_Down, Qt::ControlModifier},
                  {Qt::Key_Down, Qt::ControlModifier},
                  {Qt::Key_Space, Qt::ControlModifier}},
                 "Ann* Bob Cy* "},
        ListKeys{"CtrlSpaceTogglesOff", {{Qt::Key_Space, Qt::ControlModifier}}, "Ann Bob Cy "},
        ListKeys{"End", {{Qt::Key_End, Qt::NoModifier}}, "Ann Bob Cy* "}),
    [](const testing::TestParamInfo<ListKeys>& info) { return std::string(info.param.what); });

}  // namespace
