// The note history: the search over the notes as a table of queries, and
// the window over a note log on disk - newest first, the selected note in
// full, typing filters, Reply to a received note's host, new entries
// followed, a deleted log read anew.
#include "windows/history_window.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <string>
#include <vector>

#include "dialog/dialog.h"
#include "platform/win/controls/row_list.h"
#include "platform/win/test_seams.h"
#include "resources/resource_ids.h"
#include "settings/note_log.h"
#include "tests/shell/shell_test_support.h"
#include "tests/support/program/suite_transport.h"
#include "windows/note_history.h"

namespace {

// Tests the note history at two levels: NoteHistory's search on notes made in memory, and the
// window on a log file written to the test's program folder. The text helpers build log entries in
// the forms for received and sent notes, which the window must read back into name, host and text.
// The window is then driven by key events, list selection and messages, and checked through what
// its controls show. The timer message is sent by hand, so following the log needs no real
// waiting.
LoggedNote Note(LoggedNoteKind kind, const char* who, const char* host, const char* text) {
  LoggedNote note;
  note.kind = kind;
  note.who = who;
  note.host = host;
  note.text = text;
  return note;
}

// The notes stand oldest first, as in a log, while Shown counts from the newest; the expected
// lists are therefore in the opposite order.
std::vector<LoggedNote> ThreeNotes() {
  return {Note(LoggedNoteKind::Received, "Alice", "alpha.lan", "Lunch at noon?\r\nBring a friend"),
          Note(LoggedNoteKind::Sent, "Bob", "beta.lan", "Meeting moved"),
          Note(LoggedNoteKind::AutoReply, "Carol", "gamma.lan", "Away until Monday")};
}

std::vector<std::string> ShownWho(const NoteHistory& history) {
  std::vector<std::string> who;
  for (std::size_t row = 0; row < history.ShownCount(); ++row) {
    who.push_back(history.Shown(row).who);
  }
  return who;
}

struct SearchCase {
  const char* query;
  std::vector<std::string> shown;  // Newest first.
};

TEST(NoteHistorySearch, LetsThroughTheNotesThatHoldEveryWord) {
  // The order of the rows matters, as they all run on one NoteHistory and a search starts from the
  // state the previous one left. "a" finds Bob only through his host, and "al" leaves Alice alone.
  // In the last row both "lan" and "alice" occur in Alice's note, so it would be found if the line
  // break were taken as a space between words.
  const SearchCase cases[] = {
      {"", {"Carol", "Bob", "Alice"}},
      {"alice", {"Alice"}},              // the person, case ignored
      {"BETA.LAN", {"Bob"}},             // the host
      {"friend", {"Alice"}},             // past the note's first line
      {"  noon   lunch ", {"Alice"}},    // every word, in any order
      {"a", {"Carol", "Bob", "Alice"}},  // narrowed step by step ...
      {"al", {"Alice"}},
      {"alx", {}},
      {"a", {"Carol", "Bob", "Alice"}},  // ... and widened again
      {"lan\nalice", {}},                // no word across two fields
  };
  NoteHistory history;
  history.Replace(ThreeNotes());
  for (const SearchCase& c : cases) {
    history.Search(c.query);
    EXPECT_EQ(ShownWho(history), c.shown) << '"' << c.query << '"';
    // A search only changes what is shown; the three notes stay in the history.
    EXPECT_EQ(history.TotalCount(), 3u);
  }
}

TEST(NoteHistorySearch, NewNotesThatMatchComeFirst) {
  NoteHistory history;
  history.Replace(ThreeNotes());
  history.Search("lan");
  // Dave matches "lan" through his host, while nothing in Eve's note does. Append therefore
  // returns 1, the number of new notes shown, and not 2, the number added.
  std::vector<LoggedNote> more = {Note(LoggedNoteKind::Received, "Dave", "delta.lan", "x"),
                                  Note(LoggedNoteKind::Received, "Eve", "elsewhere", "y")};
  EXPECT_EQ(history.Append(std::move(more)), 1u);
  EXPECT_EQ(ShownWho(history), (std::vector<std::string>{"Dave", "Carol", "Bob", "Alice"}));
}

// With room to keep only a few notes whole, the others are read back from
// the log when they are shown or searched, and the memory goes back when
// the notes are replaced.
TEST(NoteHistoryIndex, ReadsNotesItDoesNotKeepBackFromTheLog) {
  DATETIME time{};
  time.year = 2026;
  time.month = 7;
  time.day = 4;
  std::string log;
  for (int i = 0; i < 200; ++i) {
    log += NoteLogEntry(time, ("<<<--- Received Jotnet !\r\nPerson " + std::to_string(i) + "\r\nh" +
                               std::to_string(i) + ".lan\r\ntitle\n\r\nnote " + std::to_string(i) +
                               " about lunch\r\n")
                                  .c_str());
  }
  int reads = 0;
  NoteHistory history(
      [&](std::uint64_t offset, std::uint64_t length, std::string* text) {
        ++reads;
        *text = log.substr(offset, length);
        return true;
      },
      16 * 1024);
  history.Replace(ReadNoteLog(log).notes);
  EXPECT_LE(history.KeptBytes(), 16u * 1024);
  ASSERT_EQ(history.TotalCount(), 200u);
  EXPECT_EQ(history.Shown(0).who, "Person 199");
  EXPECT_EQ(reads, 0) << "the newest are kept";
  EXPECT_EQ(history.Shown(199).who, "Person 0");
  EXPECT_EQ(history.Shown(199).host, "h0.lan");
  EXPECT_EQ(history.Shown(199).text, "note 0 about lunch");
  EXPECT_GT(reads, 0);
  for (const auto& [query, who] :
       {std::pair{"h42.lan lunch", "Person 42"}, std::pair{"H199.LAN", "Person 199"}}) {
    history.Search(query);
    ASSERT_EQ(history.ShownCount(), 1u) << query;
    EXPECT_EQ(history.Shown(0).who, who);
  }
  history.Replace({});
  EXPECT_EQ(history.KeptBytes(), 0u);
  EXPECT_EQ(history.TotalCount(), 0u);
}

TEST(ReplyHost, TakesOneHostOnly) {
  for (const char* host : {"alpha.lan", "10.0.0.7", "my-host_2"}) {
    EXPECT_TRUE(IsReplyHost(host)) << host;
  }
  // Made of letters that are fine in a host, so its length is the only reason to refuse it.
  const std::string tooLong(255, 'h');
  for (const char* host : {"", "a;b", "a b", "a\tb", "host\r\n", tooLong.c_str()}) {
    EXPECT_FALSE(IsReplyHost(host)) << host;
  }
}

std::string Received(const std::string& name, const std::string& host, const std::string& note) {
  return "<<<--- Received Jotnet !\r\n" + name + "\r\n" + host +
         "\r\nNote # 1 @ Sat Jul  4 09:05:03 2026\n\r\n" + note + "\r\n";
}

// Here the time comes before the name and host, while in a received note it comes after them. An
// entry read in the wrong form would put the time where the name belongs.
std::string Sent(const std::string& name, const std::string& host, const std::string& note) {
  return ">>>--- Sent Jotnet\r\nSat Jul  4 09:05:03 2026\n\r\n" + name + "\r\n" + host + "\r\n" +
         note + "\r\n";
}

// All entries get the same time, so the order that the window tests expect can come only from the
// places of the entries in the log. Fields not set here are zero.
std::string Entry(const std::string& text) {
  DATETIME time{};
  time.year = 2026;
  time.month = 7;
  time.day = 4;
  time.hours = 9;
  time.minutes = 5;
  return NoteLogEntry(time, text.c_str());
}

class HistoryWindowTest : public shell_test::ProgramDirTest {
 protected:
  // Closes the windows before the base class does its own cleaning up, also when a failed
  // assertion ended the test early.
  void TearDown() override {
    CloseAll(DLG_REPLY);
    CloseAll(DLG_HISTORY);
    ProgramDirTest::TearDown();
  }

  void WriteLog(const std::string& content) { programDir_.WriteFile("JOTNET2.LOG", content); }
  HWND List() const { return WinWindowFromID(window_, HISTORY_LIST); }
  LONG Rows() const { return RowListQueryRowCount(List()); }
  // Selects row as the user does, with the list's own selection.
  void Pick(int row) {
    auto* view = qobject_cast<QAbstractItemView*>(WinQueryWidget(List()));
    // A failure here ends only Pick and not the test that called it; the check keeps the next line
    // from using a null view.
    ASSERT_NE(view, nullptr);
    view->setCurrentIndex(view->model()->index(row, 0));
  }
  void Type(const QString& text) {
    QWidget* field = WinQueryWidget(WinWindowFromID(window_, HISTORY_SEARCH));
    for (const QChar character : text) {
      // The key code is 0, as the field takes the character from the event's text. One event per
      // character makes the search run step by step: "a", "al", "alp".
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
      QApplication::sendEvent(field, &press);
    }
  }
  bool ReplyEnabled() const {
    return WinQueryWidget(WinWindowFromID(window_, HISTORY_REPLY))->isEnabled();
  }
  // WinSendMsg returns after the window has handled the message, so the rows can be checked on the
  // next line.
  void Follow() { WinSendMsg(window_, WM_TIMER, MPFROMLONG(1), MPVOID); }

  HWND window_ = 0;
};

TEST_F(HistoryWindowTest, ShowsTheNewestFirstAndRepliesToAReceivedNotesHost) {
  WriteLog(Entry(Received("Alice", "alpha.lan", "Lunch at noon?\r\nBring a friend")) +
           Entry(Sent("Bob", "beta.lan", "Meeting moved")));
  window_ = OpenHistoryWindow(&SuiteTransport());
  ASSERT_NE(window_, 0u);
  EXPECT_EQ(OpenHistoryWindow(&SuiteTransport()), window_) << "one history window at a time";
  ASSERT_EQ(Rows(), 2);
  EXPECT_EQ(RowListQuerySelected(List()), 0);
  EXPECT_EQ(Text(window_, HISTORY_NOTE), "Meeting moved");
  EXPECT_EQ(Text(window_, HISTORY_COUNT), "2 notes");
  EXPECT_FALSE(ReplyEnabled()) << "a sent note has no sender to reply to";

  Pick(1);
  EXPECT_NE(Text(window_, HISTORY_NOTE).find("Bring a friend"), std::string::npos);
  ASSERT_TRUE(ReplyEnabled());
  WinSendMsg(window_, WM_COMMAND, MPFROMSHORT(HISTORY_REPLY), MPVOID);
  const HWND reply = WinWindowFromID(HWND_DESKTOP, DLG_REPLY);
  ASSERT_NE(reply, 0u);
  EXPECT_EQ(Text(reply, REPLY_HOST), "alpha.lan");
}

TEST_F(HistoryWindowTest, TypingFiltersAndNewEntriesAreFollowed) {
  WriteLog(Entry(Received("Alice", "alpha.lan", "Lunch")) +
           Entry(Sent("Bob", "beta.lan", "Meeting moved")));
  window_ = OpenHistoryWindow(&SuiteTransport());
  Type("alp");
  ASSERT_EQ(Rows(), 1);
  EXPECT_EQ(Text(window_, HISTORY_NOTE), "Lunch");
  EXPECT_EQ(Text(window_, HISTORY_COUNT), "1 of 2 notes");

  programDir_.WriteFile("JOTNET2.LOG", programDir_.ReadFile("JOTNET2.LOG") +
                                           Entry(Received("Alpha Two", "x.lan", "Later")) +
                                           Entry(Received("Zed", "z.lan", "Not shown")));
  Follow();
  ASSERT_EQ(Rows(), 2);
  EXPECT_EQ(Text(window_, HISTORY_NOTE), "Lunch") << "the selected note stays";
  EXPECT_EQ(Text(window_, HISTORY_COUNT), "2 of 4 notes");

  ASSERT_EQ(unlink(programDir_.FilePath("JOTNET2.LOG").c_str()), 0);
  Follow();
  EXPECT_EQ(Rows(), 0);
  EXPECT_EQ(Text(window_, HISTORY_NOTE), "");
  EXPECT_FALSE(ReplyEnabled());
}

// The window can be sized: the list and the note grow with it, the
// buttons keep to their corners, and it never gets smaller than made.
TEST_F(HistoryWindowTest, ControlsFollowTheWindowsSize) {
  window_ = OpenHistoryWindow(&SuiteTransport());
  QWidget* client = WinQueryWidget(window_);
  auto place = [this](ULONG id) {
    return WinQueryWidget(WinWindowFromID(window_, id))->geometry();
  };
  const QSize made = client->size();
  const QRect list = place(HISTORY_LIST);
  const QRect note = place(HISTORY_NOTE);
  const QRect close = place(HISTORY_CLOSE);
  const QRect reply = place(HISTORY_REPLY);
  client->resize(made.width() + 200, made.height() + 100);
  EXPECT_EQ(place(HISTORY_LIST).width(), list.width() + 200);
  EXPECT_EQ(place(HISTORY_NOTE).width(), list.width() + 200);
  EXPECT_GT(place(HISTORY_LIST).height(), list.height());
  EXPECT_GT(place(HISTORY_NOTE).height(), note.height());
  EXPECT_EQ(place(HISTORY_LIST).height() + place(HISTORY_NOTE).height(),
            list.height() + note.height() + 100);
  EXPECT_EQ(made.width() - close.right(), client->width() - place(HISTORY_CLOSE).right());
  EXPECT_EQ(made.height() - reply.bottom(), client->height() - place(HISTORY_REPLY).bottom());
  EXPECT_EQ(place(HISTORY_SEARCH).top(), place(HISTORY_SEARCH_LABEL).top());
  EXPECT_LT(place(HISTORY_LIST).bottom(), place(HISTORY_NOTE).top());
  EXPECT_LT(place(HISTORY_NOTE).bottom(), place(HISTORY_REPLY).top());

  client->resize(made.width() - 100, made.height() - 50);
  EXPECT_EQ(client->size(), made);
  EXPECT_EQ(place(HISTORY_LIST), list);
}

// What a sender chose is shown as plain characters in the list and the
// note pane alike: a direction override or a control shows as '?', a zero
// byte ends nothing, a note that is not UTF-8 is Latin-1 in both places,
// and right-to-left letters and line breaks stay.
TEST_F(HistoryWindowTest, ShowsNamesAndNotesAsPlainCharacters) {
  const std::string override = "\xE2\x80\xAE";
  const std::string hebrew = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D";
  // A zero byte comes only from a log written by something else.
  std::string withZero = Entry(Received("Dana", "beta.lan", "one|two " + hebrew + "\x1B[2J"));
  withZero[withZero.find('|')] = '\0';
  WriteLog(Entry(Received(override + "evoli", "alpha.lan", "caf\xE9\r\nsecond")) + withZero);
  window_ = OpenHistoryWindow(&SuiteTransport());
  ASSERT_EQ(Rows(), 2);
  auto* view = qobject_cast<QAbstractItemView*>(WinQueryWidget(List()));
  ASSERT_NE(view, nullptr);
  const auto cell = [view](int row, int column) {
    return view->model()->index(row, column).data().toString().toStdString();
  };
  EXPECT_EQ(cell(0, 4), "one?two " + hebrew + "?[2J");
  EXPECT_EQ(Text(window_, HISTORY_NOTE), "one?two " + hebrew + "?[2J");
  EXPECT_EQ(cell(1, 2), "?evoli");
  EXPECT_EQ(cell(1, 4), "caf\xC3\xA9");
  Pick(1);
  EXPECT_EQ(Text(window_, HISTORY_NOTE), "caf\xC3\xA9\r\nsecond");
}

// A note that holds a whole entry of its own, sent by Mallory in Alice's
// name, is one row: Mallory's, with the text as it was sent, and Reply
// goes to Mallory's host.
TEST_F(HistoryWindowTest, ANoteCannotForgeAnotherEntry) {
  const std::string forged = std::string(43, '=') + "\r\n2026/07/4 09:05:03.07\r\n" +
                             Received("Alice Boss", "10.88.9.9", "Please wire the money today") +
                             std::string(43, '=') + "\r\n";
  WriteLog(Entry(ReceivedNoteEntryText(
      "Mallory", "mallory.lan", "Note # 1 @ Sat Jul  4 09:05:03 2026\n", "hi\r\n" + forged)));
  window_ = OpenHistoryWindow(&SuiteTransport());
  ASSERT_EQ(Rows(), 1);
  auto* view = qobject_cast<QAbstractItemView*>(WinQueryWidget(List()));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->model()->index(0, 2).data().toString(), "Mallory");
  EXPECT_NE(Text(window_, HISTORY_NOTE).find("Please wire"), std::string::npos);
  WinSendMsg(window_, WM_COMMAND, MPFROMSHORT(HISTORY_REPLY), MPVOID);
  const HWND reply = WinWindowFromID(HWND_DESKTOP, DLG_REPLY);
  ASSERT_NE(reply, 0u);
  EXPECT_EQ(Text(reply, REPLY_HOST), "mallory.lan");
}

// An entry too long to show whole is listed with its size, and its start
// is shown with a line that says so.
TEST_F(HistoryWindowTest, ListsAnEntryTooLongToShowWithItsSize) {
  const std::string huge = "start of it\r\n" + std::string(9 << 20, 'h');
  WriteLog(Entry(Received("Alice", "alpha.lan", "before")) +
           Entry(Received("Big", "big.lan", huge)) + Entry(Received("Carol", "c.lan", "after")));
  window_ = OpenHistoryWindow(&SuiteTransport());
  ASSERT_EQ(Rows(), 3);
  auto* view = qobject_cast<QAbstractItemView*>(WinQueryWidget(List()));
  ASSERT_NE(view, nullptr);
  const std::string cell = view->model()->index(1, 4).data().toString().toStdString();
  EXPECT_EQ(cell.rfind("[Too long to show whole: the entry holds ", 0), 0u) << cell;
  EXPECT_NE(cell.find("start of it"), std::string::npos) << cell;
  Pick(1);
  const std::string pane = Text(window_, HISTORY_NOTE);
  EXPECT_EQ(pane.rfind("[Too long to show whole: the entry holds ", 0), 0u);
  EXPECT_NE(pane.find("start of it"), std::string::npos);
}

TEST_F(HistoryWindowTest, EscapeClosesIt) {
  window_ = OpenHistoryWindow(&SuiteTransport());
  WinSendMsg(window_, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_ACCELERATOR, 0));
  EXPECT_TRUE(shell_test::PumpUntil([this] { return !WinIsWindow(0, window_); }));
}

}  // namespace
