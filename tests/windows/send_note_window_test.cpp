// The Send Note window on its own: the address book in its list, the split
// bar kept across openings, and Send through a real send worker to peers on
// loopback, with the note log and the status line read back.
#include "windows/send_note_window.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLabel>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/win/controls/container.h"
#include "settings/profile.h"
#include "tests/shell/answering_peer.h"
#include "tests/support/program/suite_transport.h"
#include "tests/windows/note_window_fixture.h"
#include "windows/status_line.h"

namespace {

using shell_test::AnsweringPeer;
using shell_test::PumpUntil;

// An IPv4 address in network byte order.
ULONG Address(unsigned char a, unsigned char b, unsigned char c, unsigned char d) {
  // The bytes are copied in the order given, so the result is in network order whatever the byte
  // order of the machine. Shifting them into a number would depend on it.
  const unsigned char bytes[4] = {a, b, c, d};
  ULONG address = 0;
  std::memcpy(&address, bytes, sizeof bytes);
  return address;
}

struct Person {
  std::string name;
  std::string host;
};

// Start fills the address book and the settings, Open shows the window on them, SelectOnly picks
// entries and Send presses the button. The order matters, as the window lists the book that was
// loaded before it opened. The list and the note log are then read back, while results of the send
// worker need PumpUntil first.
class SendNoteWindow : public windows_test::NoteWindowTest {
 protected:
  void Start(const std::vector<Person>& book,
             const std::vector<std::pair<int, std::string>>& settings = {}) {
    WriteUsualProfile({{SET_REVERSE_LOOKUP, "No"}});
    WriteProfile(settings);
    for (std::size_t i = 0; i < book.size(); ++i) {
      char key[32];
      // Entries are numbered from 1 with four digits, so the first person is stored under Name0001
      // and Host0001.
      std::snprintf(key, sizeof key, "Name%04zu", i + 1);
      NamesWrite(key, book[i].name.c_str());
      std::snprintf(key, sizeof key, "Host%04zu", i + 1);
      NamesWrite(key, book[i].host.c_str());
    }
    // Loading comes after all the writes, or the window would open on values from before them.
    ReadAllSettings();
  }

  HWND Open() {
    // The handle is kept for List and the other helpers, which work on the window opened last.
    window_ = OpenDialog(DLG_SEND_NOTE, SendNoteWindowProc, HWND_DESKTOP, SuiteWindowRecord());
    return window_;
  }

  // Looked up on every call, so it stays right when a test closes the window and opens another.
  HWND List() const { return WinWindowFromID(window_, SEND_NOTE_NAMES); }

  // The Name column of every entry in list order, a '*' after selected ones.
  std::vector<std::string> Shown() const {
    std::vector<std::string> shown;
    for (HRECORD r = ContainerFirstRecord(List()); r != 0; r = ContainerNextRecord(List(), r)) {
      char name[256] = {};
      ContainerQueryRecordText(List(), r, 0, sizeof name, name);
      // The mark lets one comparison check order and selection together: "Zed*" is Zed, selected.
      shown.push_back(std::string(name) + (ContainerIsRecordSelected(List(), r) ? "*" : ""));
    }
    return shown;
  }

  // Positions count from 0 in list order. Every record is set one way or the other, so the entry
  // the window preselects is cleared unless it is asked for, and an empty list leaves nobody
  // selected.
  void SelectOnly(const std::vector<int>& positions) {
    int position = 0;
    for (HRECORD r = ContainerFirstRecord(List()); r != 0; r = ContainerNextRecord(List(), r)) {
      const bool wanted =
          std::find(positions.begin(), positions.end(), position++) != positions.end();
      ContainerSelectRecord(List(), r, wanted);
    }
  }

  void Send(const std::string& note) {
    WinSetDlgItemText(window_, SEND_NOTE_TEXT, note.c_str());
    // The command is handled before WinSendMsg returns, so the log entries and a refusal by the
    // transport can be checked at once; delivery cannot.
    WinSendMsg(window_, WM_COMMAND, MPFROMSHORT(SEND_NOTE_SEND), MPVOID);
  }

  std::vector<std::string> SentLogEntries() const {
    std::vector<std::string> texts;
    for (const auto& entry : program_copy::NoteLogEntries(NoteLog())) {
      // Searching backwards from position 0 matches only at the start, so a note that merely
      // quotes this heading further down is not counted.
      if (entry.text.rfind(">>>--- Sent Jotnet\r\n", 0) == 0) {
        texts.push_back(entry.text);
      }
    }
    return texts;
  }

  HWND window_ = 0;
};

TEST_F(SendNoteWindow, ListsTheBookInFileOrderAndPreselectsTheFirst) {
  Start({{"Zed", "h1"}, {"adams", "h2"}, {"Bob", "h3"}}, {{SET_SORT_NAME_LIST, "No"}});
  ASSERT_NE(Open(), 0u);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Zed*", "adams", "Bob"}));
  EXPECT_EQ(WinSendDlgItemMsg(window_, SEND_NOTE_TEXT, MLM_QUERYTEXTLIMIT, MPVOID, MPVOID),
            MRESULT{2048});
}

TEST_F(SendNoteWindow, SortedBookSelectsItsFirstEntry) {
  Start({{"Zed", "h1"}, {"adams", "h2"}, {"Bob", "h3"}}, {{SET_SORT_NAME_LIST, "Yes"}});
  ASSERT_NE(Open(), 0u);
  // Capitals sort before small letters, so adams comes after Zed, and the selection goes to the
  // entry that is first after sorting.
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Bob*", "Zed", "adams"}));
}

TEST_F(SendNoteWindow, SplitBarStartsAtHalfTheListAndIsKeptAcrossOpenings) {
  Start({{"Ann", "h1"}}, {{SET_SPLIT_PERCENT_SEND, "-1"}});
  ASSERT_NE(Open(), 0u);
  SWP list;
  WinQueryWindowPos(List(), &list);
  // A stored -1 means that no position has been kept yet. Half is taken in whole units, so a list
  // 301 wide gives 150.
  EXPECT_EQ(ContainerQuerySplitBar(List()), list.cx * 50 / 100);
  ContainerSetSplitBar(List(), 150);
  // The close is handled inside this call, so the window is gone and the bar's place is stored by
  // the next line.
  WinSendMsg(window_, WM_CLOSE, MPVOID, MPVOID);
  EXPECT_FALSE(WinIsWindow(0, window_));
  // Despite the setting's name, the value kept is the bar's position as the container gives it,
  // not a percentage: 150 goes in and 150 comes back. It is checked in the loaded settings and
  // again through SettingRead, whose empty default would show a value that was not stored.
  EXPECT_EQ(SettingValue(SET_SPLIT_PERCENT_SEND), "150");
  char stored[16] = {};
  SettingRead(SET_SPLIT_PERCENT_SEND, "", stored, sizeof stored);
  EXPECT_STREQ(stored, "150");
  ASSERT_NE(Open(), 0u);
  EXPECT_EQ(ContainerQuerySplitBar(List()), 150);
}

// At the window's template size every column shows whole, its title, a
// port such as 6711 and the mark "not seen" included; the host column gives
// up what the port and the mark need.
TEST_F(SendNoteWindow, EveryColumnFitsTheListAtTheTemplateSize) {
  Start({{"Ann Lee", "a-rather-long-host-name.example.org"}});
  Open();
  // The widths are measured on a shown window, because Qt settles the layout of its widgets when
  // they are shown.
  WinShowWindow(window_, 1);
  auto* tree = WinQueryWidget(List())->findChild<QTreeView*>();
  ASSERT_NE(tree, nullptr);
  QHeaderView* header = tree->header();
  int right = 0;
  for (int column = 0; column < header->count(); ++column) {
    if (tree->isColumnHidden(column)) {
      continue;
    }
    EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column))
        << "the title of column " << column << " is cut";
    // The right edge of the furthest visible column; if it passes the viewport's width, part of a
    // column is out of sight.
    right = std::max(right, header->sectionViewportPosition(column) + header->sectionSize(column));
  }
  EXPECT_LE(right, tree->viewport()->width());
  const int mark = header->count() - 2;  // The last column before the caption.
  EXPECT_GE(header->sectionSize(mark), tree->fontMetrics().horizontalAdvance("not seen"));
  // The port's column stands just before the mark's.
  EXPECT_GE(header->sectionSize(mark - 1), tree->fontMetrics().horizontalAdvance("6711"));
}

TEST_F(SendNoteWindow, SplitValueThatIsNoNumberPutsTheBarAtTheLeftEdge) {
  Start({{"Ann", "h1"}}, {{SET_SPLIT_PERCENT_SEND, "wide"}});
  ASSERT_NE(Open(), 0u);
  EXPECT_EQ(ContainerQuerySplitBar(List()), 0);
}

// Send with the entries selected by position; hosts ";" name nobody, so
// the transport refuses them at once.
struct SendCase {
  const char* label;
  std::vector<Person> book;
  std::vector<int> selected;
  bool errorShown;
  // Log entries count the selected entries, and the deliveries below count hosts, so an entry with
  // two hosts gives 1 and 2.
  int logged;
  int delivered;
};

void PrintTo(const SendCase& c, std::ostream* os) {
  *os << c.label;
}

class SendNoteSend : public SendNoteWindow, public testing::WithParamInterface<SendCase> {};

TEST_P(SendNoteSend, OnlyTheLastResultDecidesTheErrorAndEveryEntryIsLogged) {
  const SendCase& c = GetParam();
  // The peer is told how many requests to expect, and its port must be known before Start writes
  // the settings.
  AnsweringPeer peer("OK\r\n", c.delivered);
  Start(c.book, {{SET_SOCKET, std::to_string(peer.Port())}, {SET_CLOSE_AFTER_SEND, "No"}});
  StartSendWorker();
  ASSERT_NE(Open(), 0u);
  SelectOnly(c.selected);
  Send("Hello");
  // Read before the queue is pumped, because a report handled later puts its own text in the line.
  // With A queued and B refused the error shows; with the two swapped, the later success leaves no
  // error.
  EXPECT_EQ(Text(window_, SEND_NOTE_STATUS) == "Error Sending to Thread", c.errorShown);
  EXPECT_EQ(static_cast<int>(SentLogEntries().size()), c.logged);
  // Where nothing is to be delivered this holds at once.
  ASSERT_TRUE(PumpUntil([&] { return peer.Answered() == c.delivered; }));
  for (const std::string& received : peer.AllReceived()) {
    EXPECT_EQ(received, "0006Tester0005Hello");
  }
}

// The two mixed cases differ only in which entry is refused, which is what shows that the last
// result decides.
INSTANTIATE_TEST_SUITE_P(
    Cases, SendNoteSend,
    testing::Values(
        SendCase{"FirstQueuedSecondRefused", {{"A", "127.0.0.1"}, {"B", ";"}}, {0, 1}, true, 2, 1},
        SendCase{"FirstRefusedSecondQueued", {{"A", ";"}, {"B", "127.0.0.1"}}, {0, 1}, false, 2, 1},
        SendCase{"NothingSelected", {{"A", "127.0.0.1"}}, {}, false, 0, 0},
        // One entry naming two hosts: two requests, one log entry.
        SendCase{"TwoHostsInOneEntry", {{"A", "127.0.0.1;127.0.0.1"}}, {0}, false, 1, 2}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(SendNoteWindow, LogEntryHoldsTimeNameHostAndNote) {
  AnsweringPeer peer("OK\r\n");
  Start({{"John Quincy Adams", "127.0.0.1;127.0.0.1"}},
        {{SET_SOCKET, std::to_string(peer.Port())}, {SET_LAST_NAME_FIRST, "Yes"}});
  StartSendWorker();
  ASSERT_NE(Open(), 0u);
  // Nobody is selected here explicitly; the entry the window preselects gets the note. The entry
  // is logged by the time Send returns, so delivery is not waited for.
  Send("line one\r\nline two");
  const auto entries = SentLogEntries();
  ASSERT_EQ(entries.size(), 1u);
  // Only the text around the time is fixed. The last word of the name is moved to the front, and
  // the host field is logged whole, both hosts included.
  EXPECT_TRUE(program_copy::MatchesAroundAsctime(
      entries[0], ">>>--- Sent Jotnet\r\n",
      "\r\nAdams, John Quincy\r\n127.0.0.1;127.0.0.1\r\nline one\r\nline two\r\n"))
      << entries[0];
}

// CloseAfterSend closes the window after every Send, also after a
// refusal; a Send with nobody selected says so and keeps the window open,
// so that the user can read it and choose.
struct CloseCase {
  std::vector<int> selected;
  bool closes;
};

class SendNoteCloseAfterSend : public SendNoteWindow,
                               public testing::WithParamInterface<CloseCase> {};

TEST_P(SendNoteCloseAfterSend, ClosesAfterEverySendToSomebody) {
  // The host names nobody and no send worker is started, so the case that closes does so after a
  // refusal.
  Start({{"A", ";"}}, {{SET_CLOSE_AFTER_SEND, "Yes"}});
  ASSERT_NE(Open(), 0u);
  SelectOnly(GetParam().selected);
  Send("bye");
  if (GetParam().closes) {
    ASSERT_TRUE(PumpUntil([&] { return !WinIsWindow(0, window_); }));
    // A closed window has no status line to read.
    return;
  }
  ASSERT_TRUE(PumpUntil([] { return WinQueryQueuedCount() == 0; }));
  EXPECT_TRUE(WinIsWindow(0, window_));
  EXPECT_EQ(Text(window_, SEND_NOTE_STATUS), NOBODY_SELECTED_TEXT);
  // A tooltip is set only for a shortened status, so an empty one shows that the text fits.
  EXPECT_TRUE(WinQueryWidget(WinWindowFromID(window_, SEND_NOTE_STATUS))->toolTip().isEmpty())
      << "shortened to fit the line";
  EXPECT_TRUE(SentLogEntries().empty());
}

INSTANTIATE_TEST_SUITE_P(Selections, SendNoteCloseAfterSend,
                         testing::Values(CloseCase{{0}, true}, CloseCase{{}, false}));

TEST_F(SendNoteWindow, StatusLineShowsTheWorkersReports) {
  AnsweringPeer peer("OK\r\n");
  Start({{"Me", "127.0.0.1"}}, {{SET_SOCKET, std::to_string(peer.Port())}});
  StartSendWorker();
  ASSERT_NE(Open(), 0u);
  // Statuses from before Send are left out of the comparison at the end.
  const std::size_t before = MainStatuses().size();
  Send("Hi");
  // The outcome stays after the worker has gone back to waiting.
  ASSERT_TRUE(PumpUntil([] {
    const auto& codes = MainCodes();
    // ST_CLEAR is looked for only after ST_SENT, so one reported earlier does not count.
    const auto sent = std::find(codes.begin(), codes.end(), ST_SENT);
    return sent != codes.end() && std::find(sent, codes.end(), ST_CLEAR) != codes.end() &&
           WinQueryQueuedCount() == 0;
  }));
  // The request is 4 + 6 characters for the name Tester and 4 + 2 for Hi, which makes 16.
  EXPECT_EQ(Text(window_, SEND_NOTE_STATUS), "Message Sent! # characters = 16");
  const std::vector<std::string> reported(MainStatuses().begin() + before, MainStatuses().end());
  EXPECT_EQ(reported, (std::vector<std::string>{"Message queued to thread 1 ...",
                                                "Connected, sending message to [127.0.0.1]",
                                                "Message Sent! # characters = 16"}));
}

TEST_F(SendNoteWindow, EachEntryGetsItsOwnOutcomeAndNothingUnsentIsReportedSent) {
  // The peer listens on 127.0.0.1 only, so 127.0.0.2 refuses the connection.
  AnsweringPeer peer("OK\r\n");
  Start({{"Gone", "127.0.0.2"}, {"Here", "127.0.0.1"}},
        {{SET_SOCKET, std::to_string(peer.Port())}, {SET_SORT_NAME_LIST, "No"}});
  StartSendWorker();
  ASSERT_NE(Open(), 0u);
  SelectOnly({0, 1});
  Send("Hi");
  ASSERT_TRUE(PumpUntil([] {
    return HasMainStatus("Can not connect to HOST [127.0.0.2]") &&
           HasMainStatus("Message Sent! # characters = 16");
  }));
  // Exactly one success for two entries: the refused host must not be reported as sent too.
  EXPECT_EQ(
      std::count(MainStatuses().begin(), MainStatuses().end(), "Message Sent! # characters = 16"),
      1);
  EXPECT_FALSE(HasMainStatus("Connected, sending message to [127.0.0.2]"));
  // The peer counts its answer once it has written it, which may be after
  // the sender has read it.
  EXPECT_TRUE(PumpUntil([&] { return peer.Answered() >= 1; }));
  EXPECT_EQ(peer.Answered(), 1);
  // Both entries are logged, the one whose connection failed included, since the log is written
  // when the note is queued and not when it arrives.
  EXPECT_EQ(SentLogEntries().size(), 2u);
}

// At the template's size every status keeps its start, its end and the
// host it names, and shows whole in its tooltip; widened, the line shows
// each status whole.
TEST_F(SendNoteWindow, StatusLineKeepsTheHostOfEveryStatusAndShowsItWholeOnceWide) {
  // An empty book is enough, as the statuses are sent to the window directly and no note is.
  Start({});
  ASSERT_NE(Open(), 0u);
  const HWND line = WinWindowFromID(window_, SEND_NOTE_STATUS);
  auto* label = qobject_cast<QLabel*>(WinQueryWidget(line));
  ASSERT_NE(label, nullptr);
  const ULONG host = Address(192, 168, 100, 200);
  const struct {
    ULONG code;
    // What the value means depends on the code: a thread number, a host address or a character
    // count, and 0 where the text names none.
    ULONG value;
    const char* keptEnd;  // What the line ends with, shortened or not.
  } statuses[] = {
      {ST_QUEUED, 10, "10 ..."},
      {ST_CONNECTED, host, "[192.168.100.200]"},
      {ST_SENT, 4095, "4095"},
      {ST_HOST_NOT_FOUND, host, "[192.168.100.200]"},
      {ST_CONNECT_FAILED, host, "[192.168.100.200]"},
      {ST_SEND_FAILED, 0, "message"},
      {ST_NOT_SENT, 0, "SENT"},
      {ST_NO_SOCKET, 0, "available"},
  };
  // Taken before the loop, because each round widens the line and the next must start from this
  // size again.
  const SWP templateSize = [&] {
    SWP swp;
    WinQueryWindowPos(line, &swp);
    return swp;
  }();
  for (const auto& status : statuses) {
    char whole[128] = {};
    StatusText(status.code, status.value, whole, sizeof whole);
    SCOPED_TRACE(whole);
    ASSERT_TRUE(WinSetWindowPos(line, 0, 0, 0, templateSize.cx, templateSize.cy, SWP_SIZE));
    WinSendMsg(window_, UM_TRANSPORT_STATUS, MPFROMLONG(status.code), MPFROMLONG(status.value));
    // The window text stays whole even when the label below shows a shortened form.
    EXPECT_EQ(Text(window_, SEND_NOTE_STATUS), whole);
    const QString shown = label->text();
    EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->contentsRect().width());
    EXPECT_TRUE(shown.startsWith(QString(whole).left(3))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(status.keptEnd)) << shown.toStdString();
    // The tooltip carries the whole status only when the label had to shorten it.
    EXPECT_EQ(label->toolTip(), shown == whole ? QString() : QString(whole));

    // A few pixels more than the text needs, so that the label's margins do not force it to be
    // cut.
    const int wide = label->fontMetrics().horizontalAdvance(QString(whole)) + 8;
    // Never narrower than the template, for a short status that already fitted. No status is sent
    // again, so the resize alone must bring back the whole text.
    ASSERT_TRUE(WinSetWindowPos(line, 0, 0, 0, std::max<LONG>(wide, templateSize.cx),
                                templateSize.cy, SWP_SIZE));
    EXPECT_EQ(label->text(), QString(whole)) << "widened";
    EXPECT_TRUE(label->toolTip().isEmpty());
  }
}

TEST_F(SendNoteWindow, StatusLineHidesWhileMinimized) {
  Start({});
  ASSERT_NE(Open(), 0u);
  WinSetWindowPos(window_, 0, 0, 0, 0, 0, SWP_MINIMIZE);
  EXPECT_FALSE(WinIsWindowVisible(WinWindowFromID(window_, SEND_NOTE_STATUS)));
  WinSetWindowPos(window_, 0, 0, 0, 0, 0, SWP_RESTORE);
  EXPECT_TRUE(WinIsWindowVisible(WinWindowFromID(window_, SEND_NOTE_STATUS)));
}

}  // namespace
