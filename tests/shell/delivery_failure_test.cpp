// A note that could not be delivered, told where the user looks: once the
// Send Note window that sent it has closed, as a notification naming the
// recipient and the reason (seen by a recording notification server on a
// session bus of the test's own) and in the tray icon's tooltip; always in
// the debug log. And the tray icon's click and its mark for unread notes.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QSystemTrayIcon>
#include <QWidget>
#include <algorithm>
#include <string>

#include "platform/desktop/tray_icon.h"
#include "platform/desktop/tray_seams.h"
#include "platform/win/controls/container.h"
#include "platform/win/test_seams.h"
#include "settings/profile.h"
#include "tests/shell/answering_peer.h"
#include "tests/shell/main_window_fixture.h"
#include "tests/shell/session_bus.h"
#include "tests/support/loopback.h"
#include "tests/support/program/suite_transport.h"
#include "windows/send_note_window.h"

namespace {

using shell_test::AnsweringPeer;
using shell_test::Bus;
using shell_test::MainWindowTest;
using shell_test::PumpUntil;

class DeliveryFailureTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    PretendTrayAvailable(true);
  }
  void TearDown() override {
    PretendTrayAvailable(false);
    MainWindowTest::TearDown();
  }

  // The main window with its transport and the tray icon, and an address
  // book of one entry with a port of its own.
  void OpenWithEntry(const std::string& name, int port,
                     const std::vector<std::pair<int, std::string>>& settings = {}) {
    NamesWrite("Name0001", name.c_str());
    NamesWrite("Host0001", "127.0.0.1");
    NamesWrite("Port0001", std::to_string(port).c_str());
    // The name as the user wrote it is the name the list shows.
    std::vector<std::pair<int, std::string>> all = {
        {SET_DEFAULT_6711, "No"}, {SET_TRAY_ICON, "Yes"}, {SET_LAST_NAME_FIRST, "No"}};
    all.insert(all.end(), settings.begin(), settings.end());
    OpenWithTransport(all);
    ASSERT_NE(QueryTrayIcon(), nullptr);
  }

  HWND SendFromNewWindow(const std::string& note) {
    const HWND window = OpenDialog(DLG_SEND_NOTE, SendNoteWindowProc, main_, SuiteWindowRecord());
    WinSetDlgItemText(window, SEND_NOTE_TEXT, note.c_str());
    WinSendMsg(window, WM_COMMAND, MPFROMSHORT(SEND_NOTE_SEND), MPVOID);
    return window;
  }

  static std::string ToolTip() { return QueryTrayIcon()->toolTip().toStdString(); }
  // The tooltip's head: every test copy is on a port of its own.
  std::string Tip() const { return "Jotnet/2 on port " + std::to_string(port_) + ": "; }
};

TEST_F(DeliveryFailureTest, ANoteNotDeliveredOnceItsWindowClosedIsNotifiedByTheRecipientsName) {
  if (!Bus()->serving) {
    GTEST_SKIP() << "no dbus-daemon could be started";
  }
  const ReservedPort closed;
  OpenWithEntry("Second Copy", closed.Number(), {{SET_CLOSE_AFTER_SEND, "Yes"}});
  const std::size_t before = Bus()->server.Recorded().size();
  const HWND window = SendFromNewWindow("Are you there?");

  ASSERT_TRUE(PumpUntil([&] { return Bus()->server.Recorded().size() == before + 1; }));
  EXPECT_FALSE(WinIsWindow(0, window));
  const std::string port = std::to_string(closed.Number());
  const shell_test::Shown shown = Bus()->server.Recorded().back();
  EXPECT_EQ(shown.summary, "Note to Second Copy not delivered");
  EXPECT_EQ(shown.body, "Cannot connect (127.0.0.1, port " + port + ")");
  EXPECT_EQ(ToolTip(), Tip() + "0 note windows open\nNot delivered to Second Copy: cannot connect");
  EXPECT_NE(DebugLog().find("Note to Second Copy not delivered: Cannot connect (127.0.0.1, port " +
                            port + ")"),
            std::string::npos);
  // The note log keeps the sent note as it always has.
  EXPECT_NE(NoteLog().find(">>>--- Sent Jotnet\r\n"), std::string::npos);
  EXPECT_NE(NoteLog().find("\r\nSecond Copy\r\n127.0.0.1\r\nAre you there?\r\n"),
            std::string::npos);
  EXPECT_TRUE(HasStatus("Can not connect to HOST [127.0.0.1]"));

  // A click on the tray icon brings the main window, and the failure has
  // been seen.
  emit QueryTrayIcon()->activated(QSystemTrayIcon::Trigger);
  ASSERT_TRUE(PumpUntil([&] { return ToolTip() == Tip() + "0 note windows open"; }));
}

TEST_F(DeliveryFailureTest, NoNotificationWhileTheSendingWindowIsOpenOrWhileNotifyIsOff) {
  if (!Bus()->serving) {
    GTEST_SKIP() << "no dbus-daemon could be started";
  }
  const ReservedPort closed;
  OpenWithEntry("Second Copy", closed.Number(), {{SET_CLOSE_AFTER_SEND, "No"}});
  const std::size_t before = Bus()->server.Recorded().size();
  const HWND window = SendFromNewWindow("Anyone?");
  ASSERT_TRUE(PumpUntil(
      [&] { return DebugLog().find("Note to Second Copy not delivered") != std::string::npos; }));
  EXPECT_EQ(Text(window, SEND_NOTE_STATUS), "Can not connect to HOST [127.0.0.1]");
  EXPECT_EQ(ToolTip(), Tip() + "0 note windows open");

  // Closed, with Notify off: the tooltip alone tells.
  WinSendMsg(window, WM_CLOSE, MPVOID, MPVOID);
  SetSettingValue(SET_NOTIFY, "No");
  SetSettingValue(SET_CLOSE_AFTER_SEND, "Yes");
  SendFromNewWindow("Anyone now?");
  ASSERT_TRUE(PumpUntil([&] { return ToolTip() != Tip() + "0 note windows open"; }));
  EXPECT_EQ(ToolTip(), Tip() + "0 note windows open\nNot delivered to Second Copy: cannot connect");
  EXPECT_EQ(Bus()->server.Recorded().size(), before);
}

// A Send to several people counts their outcomes in the window's status
// line, naming each failure as the main window learns of it.
TEST_F(DeliveryFailureTest, ASendToSeveralCountsItsOutcomesAndNamesTheFailure) {
  if (!Bus()->serving) {
    GTEST_SKIP() << "no dbus-daemon could be started";
  }
  const ReservedPort closed;
  AnsweringPeer here("OK\r\n");
  NamesWrite("Name0002", "Here");
  NamesWrite("Host0002", "127.0.0.1");
  NamesWrite("Port0002", std::to_string(here.Port()).c_str());
  OpenWithEntry("Second Copy", closed.Number(), {{SET_CLOSE_AFTER_SEND, "No"}});
  const std::size_t before = Bus()->server.Recorded().size();
  const HWND window = OpenDialog(DLG_SEND_NOTE, SendNoteWindowProc, main_, SuiteWindowRecord());
  const HWND list = WinWindowFromID(window, SEND_NOTE_NAMES);
  for (HRECORD r = ContainerFirstRecord(list); r != 0; r = ContainerNextRecord(list, r)) {
    ContainerSelectRecord(list, r, 1);
  }
  WinSetDlgItemText(window, SEND_NOTE_TEXT, "Both of you?");
  WinSendMsg(window, WM_COMMAND, MPFROMSHORT(SEND_NOTE_SEND), MPVOID);
  ASSERT_TRUE(PumpUntil([&] {
    return Text(window, SEND_NOTE_STATUS) ==
           "Sent to 1 of 2: not delivered to Second Copy (cannot connect)";
  })) << Text(window, SEND_NOTE_STATUS);
  EXPECT_EQ(here.Answered(), 1);
  EXPECT_EQ(Bus()->server.Recorded().size(), before) << "the open window told it";
  WinSendMsg(window, WM_CLOSE, MPVOID, MPVOID);
}

// A note delivered from a window that closed after its Send is told by a
// notification, as long as "Notify" is on.
TEST_F(DeliveryFailureTest, ANoteDeliveredFromAWindowThatClosedIsNotified) {
  if (!Bus()->serving) {
    GTEST_SKIP() << "no dbus-daemon could be started";
  }
  AnsweringPeer second("OK\r\n", 2);
  const ReservedPort closed;
  NamesWrite("Name0002", "Zed");
  NamesWrite("Host0002", "127.0.0.1");
  NamesWrite("Port0002", std::to_string(closed.Number()).c_str());
  OpenWithEntry("Second Copy", second.Port(), {{SET_CLOSE_AFTER_SEND, "Yes"}});
  const std::size_t before = Bus()->server.Recorded().size();
  SendFromNewWindow("Got it?");
  ASSERT_TRUE(PumpUntil([&] { return Bus()->server.Recorded().size() == before + 1; }));
  const shell_test::Shown shown = Bus()->server.Recorded().back();
  EXPECT_EQ(shown.summary, "Note to Second Copy sent");
  EXPECT_EQ(shown.body, "Delivered (127.0.0.1, port " + std::to_string(second.Port()) + ")");

  // With "Notify" off nothing is shown. The notes of one worker are told
  // in turn, so once the failure of the note to Zed after it shows in the
  // tooltip, the note before it would have been notified.
  SetSettingValue(SET_NOTIFY, "No");
  SendFromNewWindow("And this?");
  const HWND window = OpenDialog(DLG_SEND_NOTE, SendNoteWindowProc, main_, SuiteWindowRecord());
  const HWND list = WinWindowFromID(window, SEND_NOTE_NAMES);
  for (HRECORD r = ContainerFirstRecord(list); r != 0; r = ContainerNextRecord(list, r)) {
    ContainerSelectRecord(list, r, r != ContainerFirstRecord(list));
  }
  WinSendMsg(window, WM_COMMAND, MPFROMSHORT(SEND_NOTE_SEND), MPVOID);
  ASSERT_TRUE(
      PumpUntil([] { return ToolTip().find("Not delivered to Zed") != std::string::npos; }));
  EXPECT_EQ(second.Answered(), 2);
  EXPECT_EQ(Bus()->server.Recorded().size(), before + 1);
}

TEST_F(DeliveryFailureTest, TrayClickRestoresAndRaisesTheMainWindow) {
  const ReservedPort unused;
  OpenWithEntry("Nobody", unused.Number());
  WinSetWindowPos(main_, 0, 0, 0, 0, 0, SWP_MINIMIZE);
  SWP place;
  ASSERT_TRUE(WinQueryWindowPos(main_, &place));
  ASSERT_TRUE(place.fl & SWP_MINIMIZE);
  Events().clear();
  emit QueryTrayIcon()->activated(QSystemTrayIcon::Trigger);
  ASSERT_TRUE(PumpUntil([&] {
    SWP now;
    return WinQueryWindowPos(main_, &now) && !(now.fl & SWP_MINIMIZE);
  }));
  EXPECT_TRUE(WinIsWindowVisible(main_));
  EXPECT_EQ(Events(), std::vector<std::string>{"command " + std::to_string(CMD_TRAY_CLICK)});
  // The menu's own button opens it, not a click.
  emit QueryTrayIcon()->activated(QSystemTrayIcon::Context);
  PumpUntil([] { return WinQueryQueuedCount() == 0; });
  EXPECT_EQ(Events().size(), 1u);
}

TEST_F(DeliveryFailureTest, UnreadNoteWindowsMarkTheIconUntilActivated) {
  const ReservedPort unused;
  OpenWithEntry("Nobody", unused.Number(), {{SET_NOTIFY, "No"}});
  const QIcon plain = QueryTrayIcon()->icon();
  for (int i = 0; i < 2; ++i) {
    NoteRecord* record = MakeRecord("0003Bob0002Hi", 1, htonl(INADDR_LOOPBACK));
    WinSendMsg(main_, UM_NOTE_RECEIVED, MPFROMP(record), record->size);
  }
  ASSERT_EQ(ToolTip(), Tip() + "2 note windows open, 2 unread");
  EXPECT_NE(QueryTrayIcon()->icon().cacheKey(), plain.cacheKey()) << "marked";

  const HWND first = WinWindowFromID(HWND_DESKTOP, DLG_RECEIVED_NOTE);
  QWidget* widget = WinQueryWidget(first);
  ASSERT_NE(widget, nullptr);
  QEvent activate(QEvent::WindowActivate);
  QCoreApplication::sendEvent(widget, &activate);
  EXPECT_EQ(ToolTip(), Tip() + "2 note windows open, 1 unread");
  EXPECT_NE(QueryTrayIcon()->icon().cacheKey(), plain.cacheKey()) << "still marked";

  WinSendMsg(first, WM_CLOSE, MPVOID, MPVOID);
  ASSERT_TRUE(PumpUntil([&] { return ToolTip() == Tip() + "1 note window open, 1 unread"; }));
  const HWND second = WinWindowFromID(HWND_DESKTOP, DLG_RECEIVED_NOTE);
  ASSERT_NE(second, 0u);
  QCoreApplication::sendEvent(WinQueryWidget(second), &activate);
  EXPECT_EQ(ToolTip(), Tip() + "1 note window open");
  EXPECT_EQ(QueryTrayIcon()->icon().cacheKey(), plain.cacheKey()) << "the mark is gone";
}

// A click brings the note window that has waited longest unread, then the
// next, and the main window once none waits. The windows stand hidden until
// a click brings them (offscreen, a window shown is activated at once, so
// only a window not shown yet stays unread there).
TEST_F(DeliveryFailureTest, TrayClickBringsTheOldestUnreadNoteThenTheMainWindow) {
  const ReservedPort unused;
  OpenWithEntry("Nobody", unused.Number(), {{SET_NOTIFY, "No"}});
  PumpUntil([] { return WinQueryQueuedCount() == 0; });
  std::vector<HWND> notes;
  for (int i = 0; i < 2; ++i) {
    notes.push_back(WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, WinDefDlgProc, NULLHANDLE,
                               DLG_RECEIVED_NOTE, nullptr));
    ASSERT_NE(notes.back(), 0u);
    ASSERT_FALSE(WinIsWindowVisible(notes.back()));
    ASSERT_TRUE(WatchTrayWindow(notes.back()));
  }
  ASSERT_EQ(ToolTip(), Tip() + "2 note windows open, 2 unread");
  const auto click = [] { emit QueryTrayIcon()->activated(QSystemTrayIcon::Trigger); };
  const auto active = [](HWND window) { return WinQueryWidget(window)->isActiveWindow(); };
  click();
  ASSERT_TRUE(PumpUntil([&] { return active(notes[0]); })) << "the oldest unread note first";
  EXPECT_FALSE(WinIsWindowVisible(notes[1]));
  EXPECT_EQ(QueryTrayOldestUnactivated(), notes[1]);
  click();
  ASSERT_TRUE(PumpUntil([&] { return active(notes[1]); })) << "then the next";
  EXPECT_EQ(QueryTrayOldestUnactivated(), 0u);
  EXPECT_EQ(ToolTip(), Tip() + "2 note windows open");
  click();
  EXPECT_TRUE(PumpUntil([&] { return active(main_); })) << "with no note unread, the main window";
  for (HWND note : notes) {
    WinDestroyWindow(note);
  }
}

}  // namespace
