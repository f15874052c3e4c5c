// Desktop notifications against a real session bus with a recording
// notification server, and the tray icon's menu and tooltip.
#include "shell/desktop_alerts.h"

#include <gtest/gtest.h>
#include <netinet/in.h>

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>
#include <string>
#include <vector>

#include "platform/desktop/tray_seams.h"
#include "tests/shell/main_window_fixture.h"
#include "tests/shell/session_bus.h"
#include "transport/answered_notes.h"
#include "transport/status.h"
#include "transport/user_messages.h"

namespace {

using shell_test::Bus;
using shell_test::MainWindowTest;
using shell_test::PumpUntil;
using shell_test::Shown;
using shell_test::TakeQuit;

// Each test here needs a session bus, so SetUp skips the test where none is served. The server's
// record can already hold notifications when a test begins, which is why the tests that count from
// a starting point read the size first and wait for one more.
class NotificationTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // GTEST_SKIP returns from SetUp and keeps the test body from running; TearDown still runs, so
    // the base SetUp has to come before this check.
    if (!Bus()->serving) {
      GTEST_SKIP() << "no dbus-daemon could be started";
    }
  }

  // The message is a name and a text, each after its length in four digits: "0003Bob0005Hello" is
  // Bob and Hello. WinSendMsg returns once the main window has handled the note, but the
  // notification still has to cross the bus, so callers wait for it with PumpUntil.
  void Receive(const std::string& message) {
    NoteRecord* record = MakeRecord(message, 1, htonl(INADDR_LOOPBACK));
    WinSendMsg(main_, UM_NOTE_RECEIVED, MPFROMP(record), record->size);
  }

  // The match is exact: a notification too many makes a wait for this count fail just as one too
  // few does.
  static bool ShownCount(std::size_t count) { return Bus()->server.Recorded().size() == count; }
};

// The summary is passed on as it came while the body has its markup escaped, so "<i>Ann</i>" stays
// and "<b>" becomes "&lt;b&gt;". The lengths count the line ends too: Hello, CR LF and again make
// 12. A name of length 0000 falls back to the sender's address.
TEST_F(NotificationTest, EveryReceivedNoteAndAutoReplyShowsSenderAndFirstLineAsPlainText) {
  WriteUsualProfile({{SET_REVERSE_LOOKUP, "No"}});
  ASSERT_NE(OpenMain(true), 0u);
  Receive("0003Bob0012Hello\r\nagain");
  Receive("0010<i>Ann</i>0021<b>bold</b> & co\nmore");
  Receive("00000002Hi");
  // An automatic reply is bare text with no length fields. This one names no sender, so its title
  // gives the address.
  NoteRecord* reply = MakeRecord("Gone fishing\nback soon", 0, htonl(INADDR_LOOPBACK), 28);
  WinSendMsg(main_, UM_AUTOREPLY_RECEIVED, MPFROMP(reply), reply->size);
  // This count is absolute and the list is read from index 0, so the test needs a server that has
  // recorded nothing before it. Waiting for all four also keeps the indexing below within bounds.
  ASSERT_TRUE(PumpUntil([] { return ShownCount(4); }));

  const std::vector<Shown> shown = Bus()->server.Recorded();
  const Shown expected[] = {
      {"Bob", "Hello", 1},
      {"<i>Ann</i>", "&lt;b&gt;bold&lt;/b&gt; &amp; co", 2},
      {"127.0.0.1", "Hi", 3},
      {"AutoReply from 127.0.0.1", "Gone fishing", 4},
  };
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(shown[i].summary, expected[i].summary) << i;
    EXPECT_EQ(shown[i].body, expected[i].body) << i;
  }
}

TEST_F(NotificationTest, NoneWhileNotifyIsOff) {
  WriteUsualProfile({{SET_NOTIFY, "No"}});
  ASSERT_NE(OpenMain(true), 0u);
  const std::size_t before = Bus()->server.Recorded().size();
  Receive("0003Bob0006Silent");
  // The setting acts at once; the note after it is the one that shows, and
  // the bus keeps the order of the calls.
  SetSettingValue(SET_NOTIFY, "Yes");
  Receive("0003Bob0005Heard");
  ASSERT_TRUE(PumpUntil([&] { return ShownCount(before + 1); }));
  // Had the silent note been shown, it would have been the one to bring the count to before + 1,
  // and the last body would read "Silent".
  EXPECT_EQ(Bus()->server.Recorded().back().body, "Heard");
}

// A run of notes refused for coming too fast is told in the status list
// and, while Notify is on, in a notification naming the address.
TEST_F(NotificationTest, NotesRefusedForComingTooFastAreToldInTheListAndANotification) {
  WriteUsualProfile({{SET_NOTIFY, "No"}});
  ASSERT_NE(OpenMain(true), 0u);
  const std::size_t before = Bus()->server.Recorded().size();
  const ULONG quiet = htonl(0x0A000041);
  const ULONG address = htonl(0x0A000042);
  // With Notify off the status list must still tell of the refusal; only the notification depends
  // on the setting.
  WinSendMsg(main_, UM_TRANSPORT_STATUS, MPFROMLONG(ST_NOTES_TOO_FAST), MPFROMLONG(quiet));
  EXPECT_TRUE(HasStatus("Notes from [10.0.0.65] refused: sent too fast"));
  // The bus keeps the order of the calls: had the first been shown, it
  // would come before the second.
  SetSettingValue(SET_NOTIFY, "Yes");
  WinSendMsg(main_, UM_TRANSPORT_STATUS, MPFROMLONG(ST_NOTES_TOO_FAST), MPFROMLONG(address));
  EXPECT_TRUE(HasStatus("Notes from [10.0.0.66] refused: sent too fast"));
  // The wait is for the second address by name, so the count checked after it proves that the
  // first address brought no notification.
  ASSERT_TRUE(PumpUntil([&] {
    return Bus()->server.Recorded().size() > before &&
           Bus()->server.Recorded().back().summary == "Notes from 10.0.0.66 refused";
  }));
  EXPECT_EQ(Bus()->server.Recorded().size(), before + 1);
  EXPECT_EQ(Bus()->server.Recorded().back().body, RefusedNotesAlert(address).body);
}

TEST_F(NotificationTest, ActivatingTheNotificationRestoresAndRaisesItsNoteWindow) {
  WriteUsualProfile();
  ASSERT_NE(OpenMain(true), 0u);
  const std::size_t before = Bus()->server.Recorded().size();
  Receive("0003Bob0005Hello");
  const HWND note = WinWindowFromID(HWND_DESKTOP, DLG_RECEIVED_NOTE);
  ASSERT_NE(note, 0u);
  ASSERT_TRUE(PumpUntil([&] { return ShownCount(before + 1); }));
  // The window is minimized, and seen to be, before the activation; otherwise the wait below could
  // pass without the notification having done anything.
  WinSetWindowPos(note, 0, 0, 0, 0, 0, SWP_MINIMIZE);
  SWP place;
  ASSERT_TRUE(WinQueryWindowPos(note, &place));
  ASSERT_TRUE(place.fl & SWP_MINIMIZE);

  // The id the server gave the notification is what ties the activation to this one note window.
  Bus()->Activate(Bus()->server.Recorded().back().id);
  ASSERT_TRUE(PumpUntil([&] {
    SWP now;
    return WinQueryWindowPos(note, &now) && !(now.fl & SWP_MINIMIZE);
  }));
  EXPECT_TRUE(WinIsWindowVisible(note));
}

// These call the text functions directly, with neither window nor bus. A lone CR ends the first
// line as LF does. A length larger than what is left takes the rest, so "9999Bob" is the name Bob
// with an empty note, and an empty message leaves only the address, here 0.0.0.0.
TEST(NoteAlertTest, TextsComeFromTheMessageAlone) {
  struct Case {
    std::string message;
    std::string summary;
    std::string body;
  };
  const Case cases[] = {
      {"0003Bob0005Hello", "Bob", "Hello"},
      {"0003Bob0009Hi\rthere", "Bob", "Hi"},
      {"9999Bob", "Bob", ""},
      {"", "0.0.0.0", ""},
  };
  for (const Case& c : cases) {
    const NoteAlert alert = ReceivedNoteAlert(c.message, 0);
    EXPECT_EQ(alert.summary, c.summary) << c.message;
    EXPECT_EQ(alert.body, c.body) << c.message;
  }
}

TEST_F(NotificationTest, NotesWaitingInTheHistoryAreToldOnceAndTheNotificationOpensTheHistory) {
  WriteUsualProfile();
  ASSERT_NE(OpenMain(true), 0u);
  const std::size_t before = Bus()->server.Recorded().size();
  // Nothing is pumped between the three calls, and they must end in a single notification that
  // carries the total, not in one for each note.
  for (int note = 0; note < 3; ++note) {
    SuiteTransport().CountNoteInHistory(
        main_);  // As the listener does for each note without a window.
  }
  ASSERT_TRUE(PumpUntil([&] { return ShownCount(before + 1); }));
  EXPECT_EQ(Bus()->server.Recorded().back().summary, "3 notes wait in the note history");
  EXPECT_EQ(Bus()->server.Recorded().back().body,
            "More notes came than windows are opened for; each was answered and logged.");
  Bus()->Activate(Bus()->server.Recorded().back().id);
  ASSERT_TRUE(PumpUntil([] { return WinWindowFromID(HWND_DESKTOP, DLG_HISTORY) != 0; }));
  WinDestroyWindow(WinWindowFromID(HWND_DESKTOP, DLG_HISTORY));
  // The next run of them counts from nothing again: the history was opened.
  SuiteTransport().CountNoteInHistory(main_);
  ASSERT_TRUE(PumpUntil([&] { return ShownCount(before + 2); }));
  // A count that had not started over would say 4 here; the single note also checks the singular
  // wording.
  EXPECT_EQ(Bus()->server.Recorded().back().summary, "1 note waits in the note history");
}

// A record block holding text, for the alerts that only read it.
TEST(NoteAlertTest, HostileNamesNotesAndRepliesShowNothingThatDressesUp) {
  struct Case {
    const char* title;
    bool autoReply;
    std::string text;  // The note message, or the automatic reply as it came.
    std::string summary;
    std::string body;
  };
  // Lengths count bytes, while each replaced character gives one question mark: Bob, a three-byte
  // override and nnA make 0009 and read "Bob?nnA". Bytes that are not valid UTF-8 are read as
  // Latin-1, so E9 becomes C3 A9. Some literals are split because a hex escape would otherwise
  // swallow a following digit or a letter such as B.
  const Case cases[] = {
      {"RightToLeftOverride", false, "0009Bob\xE2\x80\xAEnnA0013\xE2\x80\xAEtneS\xE2\x80\xAC ok",
       "Bob?nnA", "?tneS? ok"},
      {"Isolates", false,
       "0009\xE2\x81\xA6"
       "Bob\xE2\x81\xA9"
       "0011\xE2\x81\xA7"
       "a\xE2\x81\xA8"
       "b",
       "?Bob?", "?a?b"},
      {"LineSeparatorDoesNotEndTheLine", false,
       "0003Bob0008a\xE2\x80\xA8"
       "b\r\nc",
       "Bob", "a?b"},
      {"ParagraphSeparator", false,
       "0003Bob0005a\xE2\x80\xA9"
       "b",
       "Bob", "a?b"},
      {"EscapeBellAndTab", false,
       "0005B\x1B[1m0007\x07"
       "a\tb\x1B]",
       "B?[1m", "?a?b?]"},
      {"Utf8C1Control", false,
       "0004Bo\xC2\x9B"
       "0004x\xC2\x9B"
       "2",
       "Bo?", "x?2"},
      {"Latin1C1Control", false,
       "0003B\x9Bm0004\x9B"
       "2Jx",
       "B?m", "?2Jx"},
      {"InvalidUtf8ReadAsLatin1", false,
       "0004Ren\xE9"
       "0006caf\xE9\r\n",
       "Ren\xC3\xA9", "caf\xC3\xA9"},
      // The name is valid UTF-8 but the note is not: each as its window reads it.
      {"NameAndNoteDecodedApart", false,
       "0005Ren\xC3\xA9"
       "0003\xC3\xA9\xFF",
       "Ren\xC3\xA9", "\xC3\x83\xC2\xA9\xC3\xBF"},
      {"AutoReplyFromAHostileName", true,
       "Away\x1B[2J\r\nx\xE1\n[Received by : ][Ann\xE2\x80\xAE\x07]\n", "AutoReply from Ann??",
       "Away?[2J"},
      {"AutoReplyOfOverriddenText", true, "\xE2\x81\xA6\xE2\x80\xAEtneS\x09",
       "AutoReply from 0.0.0.0", "??tneS?"},
  };
  for (const Case& c : cases) {
    const NoteAlert alert = c.autoReply ? AutoReplyAlert(c.text, 0) : ReceivedNoteAlert(c.text, 0);
    EXPECT_EQ(alert.summary, c.summary) << c.title;
    EXPECT_EQ(alert.body, c.body) << c.title;
  }
}

class TrayIconTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    PretendTrayAvailable(true);
  }
  void TearDown() override {
    // The pretence is undone even when a test fails, so that it does not carry over into the next
    // one.
    PretendTrayAvailable(false);
    MainWindowTest::TearDown();
  }

  // There must be an icon: QueryTrayIcon is null while none is shown, so tests check it before
  // they call this or MenuItem.
  static std::string ToolTip() { return QueryTrayIcon()->toolTip().toStdString(); }

  static QAction* MenuItem(int index) {
    return QueryTrayIcon()->contextMenu()->actions().at(index);
  }

  // The tooltip's head: a copy on a port of its own (as every test copy
  // is) says which.
  std::string Tip(const std::string& rest) const {
    return "Jotnet/2 on port " + std::to_string(port_) + ": " + rest;
  }
};

TEST_F(TrayIconTest, OffByDefaultAndAbsentWithoutATray) {
  WriteUsualProfile();
  ASSERT_NE(OpenMain(true), 0u);
  EXPECT_EQ(QueryTrayIcon(), nullptr);
  // The first half had a tray but no setting; the second has the setting but no tray. The first
  // main window has to go before another is opened.
  WinDestroyWindow(main_);

  PretendTrayAvailable(false);
  SetSettingValue(SET_TRAY_ICON, "Yes");
  WriteProfile({{SET_TRAY_ICON, "Yes"}});
  // Ending the pretence does not hide a real tray, and with one the icon would rightly appear.
  if (QSystemTrayIcon::isSystemTrayAvailable()) {
    GTEST_SKIP() << "this desktop has a tray";
  }
  ASSERT_NE(OpenMain(true), 0u);
  EXPECT_EQ(QueryTrayIcon(), nullptr);
}

TEST_F(TrayIconTest, MenuRunsTheMainWindowsCommands) {
  WriteUsualProfile({{SET_TRAY_ICON, "Yes"}});
  ASSERT_NE(OpenMain(true), 0u);
  ASSERT_NE(QueryTrayIcon(), nullptr);
  const struct {
    const char* text;
    std::vector<std::string> commands;
  } items[] = {
      {"Sh&ow", {"command 705"}},
      {"&Send", {"command 700", "command 1000"}},
      {"&Config", {"command 701", "command 1001"}},
      {"C&lear", {"command 702", "command 1002"}},
      {"&History", {"command 704"}},
      {"Send &Waiting", {"command 707"}},
      {"E&xit", {"command 999", "command 1003"}},
  };
  // Checked before the loop, since MenuItem indexes the actions without a range check of its own.
  ASSERT_EQ(QueryTrayIcon()->contextMenu()->actions().size(), std::ssize(items));
  for (int i = 0; i < std::ssize(items); ++i) {
    EXPECT_EQ(MenuItem(i)->text().toStdString(), items[i].text);
    // Cleared for each item, so the comparison sees the commands of this item alone, in their
    // order. Exit stands last in the table because it closes the main window the others need.
    Events().clear();
    MenuItem(i)->trigger();
    ASSERT_TRUE(PumpUntil([&] { return Events() == items[i].commands; })) << items[i].text;
  }
  const HWND history = WinWindowFromID(HWND_DESKTOP, DLG_HISTORY);
  EXPECT_NE(history, 0u) << "History opens the note history";
  WinDestroyWindow(history);
  ASSERT_TRUE(PumpUntil([] { return QuitPending(); })) << "Exit closes the main window";
  EXPECT_TRUE(TakeQuit());
}

TEST_F(TrayIconTest, ToolTipCountsTheOpenNoteWindows) {
  WriteUsualProfile({{SET_TRAY_ICON, "Yes"}, {SET_NOTIFY, "No"}});
  ASSERT_NE(OpenMain(true), 0u);
  ASSERT_NE(QueryTrayIcon(), nullptr);
  EXPECT_EQ(ToolTip(), Tip("0 note windows open"));
  for (int i = 0; i < 3; ++i) {
    NoteRecord* record = MakeRecord("0003Bob0002Hi", 1, htonl(INADDR_LOOPBACK));
    WinSendMsg(main_, UM_NOTE_RECEIVED, MPFROMP(record), record->size);
  }
  NoteRecord* reply = MakeRecord("Gone fishing", 0, htonl(INADDR_LOOPBACK), 28);
  WinSendMsg(main_, UM_AUTOREPLY_RECEIVED, MPFROMP(reply), reply->size);
  // No pumping is needed, as sent messages are handled before WinSendMsg returns. The closing of a
  // window below does need it.
  EXPECT_EQ(ToolTip(), Tip("3 note windows open, 3 unread")) << "an automatic reply is no note";

  WinSendMsg(WinWindowFromID(HWND_DESKTOP, DLG_RECEIVED_NOTE), WM_CLOSE, MPVOID, MPVOID);
  ASSERT_TRUE(PumpUntil([&] { return ToolTip() == Tip("2 note windows open, 2 unread"); }));
  // Index 3 is the Clear item, counted from Show at 0; it closes the two note windows left.
  MenuItem(3)->trigger();
  ASSERT_TRUE(PumpUntil([&] { return ToolTip() == Tip("0 note windows open"); }));
  EXPECT_EQ(WinWindowFromID(HWND_DESKTOP, DLG_RECEIVED_NOTE), 0u);
}

TEST_F(TrayIconTest, ToolTipTellsOfTheNotesWaitingInTheHistoryUntilItIsOpened) {
  WriteUsualProfile({{SET_TRAY_ICON, "Yes"}, {SET_NOTIFY, "No"}});
  ASSERT_NE(OpenMain(true), 0u);
  ASSERT_NE(QueryTrayIcon(), nullptr);
  SuiteTransport().CountNoteInHistory(main_);
  SuiteTransport().CountNoteInHistory(main_);
  // The waiting notes get a second line in the tooltip even with Notify off, and do not count as
  // open windows.
  ASSERT_TRUE(PumpUntil([&] {
    return ToolTip() == Tip("0 note windows open\n2 notes wait in the note history");
  })) << ToolTip();
  WinSendMsg(main_, WM_COMMAND, MPFROMSHORT(CMD_MENU_HISTORY), MPFROM2SHORT(CMDSRC_OTHER, 0));
  EXPECT_EQ(ToolTip(), Tip("0 note windows open"));
  WinDestroyWindow(WinWindowFromID(HWND_DESKTOP, DLG_HISTORY));
}

// The Setup page's box acts at once: the icon comes and goes without a new
// start.
TEST_F(TrayIconTest, TheTraySettingChangedShowsOrRemovesTheIconAtOnce) {
  WriteUsualProfile();
  ASSERT_NE(OpenMain(true), 0u);
  ASSERT_EQ(QueryTrayIcon(), nullptr);
  SetSettingValue(SET_TRAY_ICON, "Yes");
  // The message carries no value, so the main window has to look the setting up itself; the
  // setting must therefore be changed before the message is sent.
  WinSendMsg(main_, UM_TRAY_ICON_CHANGED, MPVOID, MPVOID);
  ASSERT_NE(QueryTrayIcon(), nullptr);
  EXPECT_EQ(ToolTip(), Tip("0 note windows open"));
  SetSettingValue(SET_TRAY_ICON, "No");
  WinSendMsg(main_, UM_TRAY_ICON_CHANGED, MPVOID, MPVOID);
  EXPECT_EQ(QueryTrayIcon(), nullptr);
}

}  // namespace
