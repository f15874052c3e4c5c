// The Names page: adding, deleting and changing address-book entries, the
// four boxes that shape the list, and what its close writes.
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QMouseEvent>
#include <QTreeView>
#include <cstdio>

#include "platform/win/controls/container.h"
#include "settings/profile.h"
#include "settings/write_failures.h"
#include "tests/config/config_fixture.h"
#include "tests/transport/fake_resolver.h"
#include "transport/reverse_lookup.h"

namespace {

using config_test::Click;
using config_test::ConfigTest;
using config_test::IsEnabled;
using config_test::Keys;
using config_test::Settings;
using shell_test::PumpUntil;

// Seeds an address book in the profile, opens the window on it, works the Names page as a user
// would, and compares the list, the fields, the message boxes and the keys left in the profile.
// OpenWith does the seeding and leaves the page's handle in page_, which the other helpers read,
// so it has to run before them. Message boxes go to a hook that records them in AskedBoxes and
// answers from DeleteAnswer; both are global and outlive a test. Tests that loop over rows end
// each row with Done, so that the next row opens a new window.
struct Entry {
  std::string name;
  std::string host;
  std::string port;
  bool operator==(const Entry& other) const {
    return name == other.name && host == other.host && port == other.port;
  }
};

// Makes a failed comparison print the entries in readable form. gtest finds it through the
// argument's type, so it must stay in the namespace of Entry.
std::ostream& operator<<(std::ostream& out, const Entry& entry) {
  return out << "{" << entry.name << " | " << entry.host << " | " << entry.port << "}";
}

using Entries = std::vector<Entry>;

// The answer the Delete question gets, and what was asked.
ULONG DeleteAnswer = MBID_YES;

struct Asked {
  std::string text;
  std::string title;
  ULONG style;
};

// A function's static, so that the hook, a lambda without captures, can reach it. It keeps its
// boxes from one test or row to the next unless it is cleared.
std::vector<Asked>& AskedBoxes() {
  static std::vector<Asked> asked;
  return asked;
}

// The helpers are public because rows of a test below call them through a NamesPage pointer; a
// class derived from this one could not reach protected members that way.
class NamesPage : public ConfigTest {
 protected:
  void SetUp() override {
    ConfigTest::SetUp();
    AskedBoxes().clear();
    DeleteAnswer = MBID_YES;
    // A box with Yes and No gets DeleteAnswer, another box MBID_OK. DeleteAnswer is read when the
    // box comes up, so a test may change it after SetUp.
    WinSetMessageBoxAnswerer([](HWND, PCSZ text, PCSZ title, ULONG, ULONG style) -> ULONG {
      AskedBoxes().push_back({text, title, style});
      return (style & MB_YESNO) != 0 ? DeleteAnswer : MBID_OK;
    });
  }

 public:
  // The book in the profile as the program stores it, then the page open.
  HWND OpenWith(const Entries& book, const Settings& settings = {}) {
    // Numbers start at 1 and are padded to four digits: the first entry becomes Name0001, Host0001
    // and Port0001. No NameCount is written, so one found later in the section shows that the page
    // rewrote the book.
    int n = 1;
    for (const Entry& entry : book) {
      char key[16];
      std::snprintf(key, sizeof key, "Name%04d", n);
      NamesWrite(key, entry.name.c_str());
      std::snprintf(key, sizeof key, "Host%04d", n);
      NamesWrite(key, entry.host.c_str());
      std::snprintf(key, sizeof key, "Port%04d", n);
      NamesWrite(key, entry.port.c_str());
      ++n;
    }
    Start(settings);
    OpenConfig();
    page_ = Page(DLG_NAMES_PAGE);
    return page_;
  }

  HWND List() const { return WinWindowFromID(page_, NAMES_LIST); }

  static std::string RecordText(HWND list, HRECORD record, int column) {
    char text[600] = {};
    ContainerQueryRecordText(list, record, column, sizeof text, text);
    return text;
  }

  // The list as shown: display name, host, port.
  Entries Shown() const {
    Entries shown;
    for (HRECORD r = ContainerFirstRecord(List()); r != 0; r = ContainerNextRecord(List(), r)) {
      shown.push_back(
          {RecordText(List(), r, 0), RecordText(List(), r, 1), RecordText(List(), r, 2)});
    }
    return shown;
  }

  std::vector<std::string> SelectedNames() const {
    std::vector<std::string> names;
    for (HRECORD r = ContainerFirstSelected(List()); r != 0; r = ContainerNextSelected(List(), r)) {
      names.push_back(RecordText(List(), r, 0));
    }
    return names;
  }

  // Rows count from 0 in list order; a row past the end gives 0, not the last record.
  HRECORD RecordAt(int row) const {
    HRECORD record = ContainerFirstRecord(List());
    for (int i = 0; i < row && record != 0; ++i) {
      record = ContainerNextRecord(List(), record);
    }
    return record;
  }

  // Clears every record first, so that afterwards exactly the given rows are selected, whatever
  // the page had selected itself. An empty list of rows leaves nothing selected.
  void Select(const std::vector<int>& rows) const {
    for (HRECORD r = ContainerFirstRecord(List()); r != 0; r = ContainerNextRecord(List(), r)) {
      ContainerSelectRecord(List(), r, 0);
    }
    for (int row : rows) {
      ContainerSelectRecord(List(), RecordAt(row), 1);
    }
  }

  // A double click on an entry.
  void Pick(int row) const {
    auto* tree = WinQueryWidget(List())->findChild<QTreeView*>();
    ASSERT_NE(tree, nullptr);
    const QPoint point = tree->visualRect(tree->model()->index(row, 1)).center();
    const QPoint global = tree->viewport()->mapToGlobal(point);
    // The four events Qt delivers for a real double click, in their order: the second press
    // arrives as MouseButtonDblClick and has a release of its own.
    for (const auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                            QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
      const Qt::MouseButtons held =
          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
      QMouseEvent event(type, point, global, Qt::LeftButton, held, Qt::NoModifier);
      QApplication::sendEvent(tree->viewport(), &event);
    }
  }

  // Replaces what the fields hold by way of the keyboard: select the whole text, press Delete,
  // type the new text. An empty string therefore just empties its field.
  void Fill(const std::string& name, const std::string& host, const std::string& port) const {
    for (const auto& [id, text] :
         {std::pair{NAMES_NAME, name}, {NAMES_HOST, host}, {NAMES_PORT, port}}) {
      auto* edit = qobject_cast<QLineEdit*>(config_test::Widget(page_, id));
      // A disabled field cannot be typed into; it keeps what it holds.
      if (!edit->isEnabled()) {
        continue;
      }
      edit->selectAll();
      QKeyEvent erase(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
      QApplication::sendEvent(edit, &erase);
      config_test::Type(edit, text);
    }
  }

  // What the fields hold: name, host, port.
  Entry Fields() const {
    return {config_test::Text(page_, NAMES_NAME), config_test::Text(page_, NAMES_HOST),
            config_test::Text(page_, NAMES_PORT)};
  }

  // The command is sent, not posted, so the page has handled the button when this returns and the
  // list can be compared at once.
  void Press(ULONG button) const { WinSendMsg(page_, WM_COMMAND, MPFROMSHORT(button), MPVOID); }

  std::vector<std::string> AskedTitles() const {
    std::vector<std::string> titles;
    for (const Asked& asked : AskedBoxes()) {
      titles.push_back(asked.title);
    }
    return titles;
  }

  Keys Book() const { return SectionKeys("Jotnet/2_Names"); }

  HWND page_ = 0;
};

// Usual settings of the rows below, which each row may override.
const Settings BOOK_SETTINGS = {{SET_SORT_NAME_LIST, "Yes"},
                                {SET_LAST_NAME_FIRST, "Yes"},
                                {SET_DEFAULT_6711, "Yes"},
                                {SET_REVERSE_LOOKUP, "No"}};

// The additions go behind the usual settings. With({{SET_DEFAULT_6711, "No"}}) thus holds that
// setting twice, first as Yes and last as No, and the override works because the later one wins;
// putting more in front would undo it.
Settings With(Settings more) {
  Settings settings = BOOK_SETTINGS;
  settings.insert(settings.end(), more.begin(), more.end());
  return settings;
}

TEST_F(NamesPage, AddTakesTheFieldsAsTheSettingsSay) {
  const struct {
    const char* label;
    Entries book;
    Settings settings;
    Entry typed;
    bool checkPort6711;  // Click the Port 6711 box before Add.
    Entries shown;       // The list after Add.
    std::vector<std::string> selected;
    const char* refusal;  // The title of the message box, or nullptr.
  } cases[] = {
      {"a host differing only in case is accepted",
       {{"Al", "PC1", "6711"}},
       BOOK_SETTINGS,
       {"Bo", "pc1", ""},
       false,
       {{"Al", "PC1", "6711"}, {"Bo", "pc1", "6711"}},
       {"Bo"},
       nullptr},
      {"the same host is refused and the fields keep their text",
       {{"Al", "pc1", "6711"}},
       BOOK_SETTINGS,
       {"Bo", "pc1", ""},
       false,
       {{"Al", "pc1", "6711"}},
       {"Al"},
       "Host already in list"},
      {"blanks around a host are no part of it: the same host is refused",
       {{"Al", "pc1", "6711"}},
       BOOK_SETTINGS,
       {"Bo", " pc1 ", ""},
       false,
       {{"Al", "pc1", "6711"}},
       {"Al"},
       "Host already in list"},
      {"blanks around a name and a host are dropped",
       {},
       BOOK_SETTINGS,
       {"  Bo ", " 127.0.0.1\t", ""},
       false,
       {{"Bo", "127.0.0.1", "6711"}},
       {"Bo"},
       nullptr},
      {"an address is stored in dotted form without reverse lookup",
       {},
       BOOK_SETTINGS,
       {"Cy", "0x0A.1.2.3", ""},
       false,
       {{"Cy", "10.1.2.3", "6711"}},
       {"Cy"},
       nullptr},
      {"the broadcast text is kept as typed",
       {},
       With({{SET_REVERSE_LOOKUP, "Yes"}}),
       {"Cy", "255.255.255.255", ""},
       false,
       {{"Cy", "255.255.255.255", "6711"}},
       {"Cy"},
       nullptr},
      {"the Port 6711 box overrides the port field",
       {},
       With({{SET_DEFAULT_6711, "No"}}),
       {"Di", "pc4", "7000"},
       true,
       {{"Di", "pc4", "6711"}},
       {"Di"},
       nullptr},
      {"without the box the first 7 bytes of the port are taken",
       {},
       With({{SET_DEFAULT_6711, "No"}}),
       {"Di", "pc4", "123456789"},
       false,
       {{"Di", "pc4", "1234567"}},
       {"Di"},
       nullptr},
      {"last name first forms the display name",
       {},
       BOOK_SETTINGS,
       {"John Quincy Adams", "pc5", ""},
       false,
       {{"Adams, John Quincy", "pc5", "6711"}},
       {"Adams, John Quincy"},
       nullptr},
      {"sorted, the new entry goes to its place and alone is selected",
       {{"Zed", "z", ""}, {"adams", "a", ""}},
       BOOK_SETTINGS,
       {"Bob", "b", ""},
       false,
       {{"Bob", "b", "6711"}, {"Zed", "z", "6711"}, {"adams", "a", "6711"}},
       {"Bob"},
       nullptr},
      {"unsorted, the new entry goes last and alone is selected",
       {{"Zed", "z", ""}, {"adams", "a", ""}},
       With({{SET_SORT_NAME_LIST, "No"}}),
       {"Bob", "b", ""},
       false,
       {{"Zed", "z", "6711"}, {"adams", "a", "6711"}, {"Bob", "b", "6711"}},
       {"Bob"},
       nullptr},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.label);
    NamesWrite("", "");
    // Boxes asked in the row before would otherwise be counted in this one.
    AskedBoxes().clear();
    OpenWith(row.book, row.settings);
    if (row.checkPort6711) {
      Click(page_, NAMES_PORT_6711);
    }
    Fill(row.typed.name, row.typed.host, row.typed.port);
    Press(NAMES_ADD);
    EXPECT_EQ(Shown(), row.shown);
    EXPECT_EQ(SelectedNames(), row.selected);
    if (row.refusal != nullptr) {
      // Stops the test when no box came up, because the lines below read the first one.
      ASSERT_EQ(AskedTitles(), std::vector<std::string>{row.refusal});
      EXPECT_EQ(AskedBoxes()[0].text,
                "This host is already in the list.  Modify the name to change Name or Port");
      EXPECT_EQ(AskedBoxes()[0].style, MB_OK | MB_INFORMATION | MB_MOVEABLE);
      EXPECT_EQ(Fields().name, row.typed.name);
      // Compared with the text as typed: in the row with " pc1 " the blanks are ignored when hosts
      // are compared, yet the field must still hold them.
      EXPECT_EQ(Fields().host, row.typed.host);
    } else {
      EXPECT_TRUE(AskedBoxes().empty());
      EXPECT_EQ(Fields(), (Entry{"", "", ""})) << "the fields are emptied";
    }
    ASSERT_TRUE(PressDone());
  }
}

// With reverse lookup on, an address becomes the name the resolver gives
// for it; the duplicate test compares the text as typed, so the same
// address is refused only when it has no name.
TEST_F(NamesPage, ReverseLookupNamesAnAddressAndTheTypedTextIsCompared) {
  char expected[NI_MAXHOST] = "127.0.0.1";
  sockaddr_in loopback{};
  loopback.sin_family = AF_INET;
  loopback.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  getnameinfo(reinterpret_cast<const sockaddr*>(&loopback), sizeof loopback, expected,
              sizeof expected, nullptr, 0, NI_NAMEREQD);
  OpenWith({}, With({{SET_REVERSE_LOOKUP, "Yes"}}));
  Fill("Lo", "127.0.0.1", "");
  Press(NAMES_ADD);
  // The name comes in once the lookup has ended and its end is handled.
  ASSERT_TRUE(PumpUntil(
      [] { return SuiteTransport().Lookups().UnderWay() == 0 && WinQueryQueuedCount() == 0; }));
  EXPECT_EQ(Shown(), (Entries{{"Lo", expected, "6711"}}));
  Fill("Lu", "127.0.0.1", "");
  Press(NAMES_ADD);
  const bool named = std::string(expected) != "127.0.0.1";
  EXPECT_EQ(Shown().size(), named ? 2u : 1u);
  EXPECT_EQ(AskedBoxes().size(), named ? 0u : 1u);
}

// Add never waits for the resolver: the entry shows its dotted address at
// once, the page goes on answering the user while the lookup hangs (a
// resolver that would take 10 s and more), and the name takes the
// address's place when the lookup ends. An entry deleted meanwhile is not
// touched by the late name.
TEST_F(NamesPage, AnAddressIsShownAtOnceAndNamedWhenItsLookupEnds) {
  SuiteTransport().Lookups().Forget();
  fake_resolver::Hanging resolver(SuiteTransport().Lookups());
  OpenWith({}, With({{SET_REVERSE_LOOKUP, "Yes"}, {SET_SORT_NAME_LIST, "No"}}));
  Fill("Al", "10.0.0.7", "");
  Press(NAMES_ADD);
  EXPECT_EQ(Shown(), (Entries{{"Al", "10.0.0.7", "6711"}})) << "the dotted address at once";
  // Makes sure the lookup really hangs before the page is worked on; otherwise the inputs below
  // would prove nothing.
  ASSERT_TRUE(PumpUntil([] { return fake_resolver::Hanging::Waiters() == 1; }));

  // Bo has an address too and is deleted while lookups hang, which makes his the late name that
  // must touch nothing. Cy's host is already a name. The list is unsorted, so the rows are Al 0,
  // Bo 1, Cy 2.
  Fill("Bo", "10.0.0.8", "");
  Press(NAMES_ADD);
  Fill("Cy", "pc3", "");
  Press(NAMES_ADD);
  Pick(2);
  EXPECT_EQ(Fields(), (Entry{"Cy", "pc3", "6711"}));
  Select({1});
  Press(NAMES_DELETE);
  EXPECT_EQ(Shown(), (Entries{{"Al", "10.0.0.7", "6711"}, {"Cy", "pc3", "6711"}}));
  EXPECT_GE(fake_resolver::Hanging::Waiters(), 1) << "every input answered while a lookup hangs";

  fake_resolver::Hanging::Release();
  ASSERT_TRUE(PumpUntil([this] { return Shown()[0].host == fake_resolver::PEER_NAME; }));
  // Al's name alone is not enough to wait for: Bo's lookup must have ended and its result been
  // handled as well, or the comparison could come before a late name does its harm.
  ASSERT_TRUE(PumpUntil(
      [] { return SuiteTransport().Lookups().UnderWay() == 0 && WinQueryQueuedCount() == 0; }));
  EXPECT_EQ(Shown(), (Entries{{"Al", fake_resolver::PEER_NAME, "6711"}, {"Cy", "pc3", "6711"}}));
  ASSERT_TRUE(PressDone());
  EXPECT_EQ(Book().at("Host0001"), fake_resolver::PEER_NAME);
  SuiteTransport().Lookups().Forget();
}

TEST_F(NamesPage, DeleteRemovesTheSelectedEntriesAsTheAnswerSays) {
  const Entries book = {{"A", "h1", ""}, {"B", "h2", ""}, {"C", "h3", ""}, {"D", "h4", ""}};
  const struct {
    const char* label;
    const char* areYouSure;
    // The row without the prompt has MBID_NO here, so its entries can go only if the answer is
    // never asked for.
    ULONG answer;
    std::vector<int> selected;
    std::vector<std::string> asked;
    Entries shown;
    // Whether the close writes the book anew. Yes with nothing selected does so although the list
    // is the same, and it shows in the keys: the seeded ports go and NameCount appears.
    bool rewritten;
  } cases[] = {
      {"three selected and Yes",
       "Yes",
       MBID_YES,
       {1, 2, 3},
       {"Delete Names"},
       {{"A", "h1", "6711"}},
       true},
      {"No keeps them and writes nothing",
       "Yes",
       MBID_NO,
       {1, 2, 3},
       {"Delete Names"},
       {{"A", "h1", "6711"}, {"B", "h2", "6711"}, {"C", "h3", "6711"}, {"D", "h4", "6711"}},
       false},
      {"without the prompt they go at once",
       "No",
       MBID_NO,
       {0, 2},
       {},
       {{"B", "h2", "6711"}, {"D", "h4", "6711"}},
       true},
      {"nothing selected still counts as a change",
       "Yes",
       MBID_YES,
       {},
       {"Delete Names"},
       {{"A", "h1", "6711"}, {"B", "h2", "6711"}, {"C", "h3", "6711"}, {"D", "h4", "6711"}},
       true},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.label);
    NamesWrite("", "");
    AskedBoxes().clear();
    DeleteAnswer = row.answer;
    // Unsorted, so that the selected rows are positions in book: 0 is A and 3 is D.
    OpenWith(book, With({{SET_ARE_YOU_SURE, row.areYouSure}, {SET_SORT_NAME_LIST, "No"}}));
    // Taken after the opening, so the comparison covers what Delete and Done write, not the
    // seeding.
    const Keys before = Book();
    Select(row.selected);
    Press(NAMES_DELETE);
    EXPECT_EQ(AskedTitles(), row.asked);
    if (!row.asked.empty()) {
      EXPECT_EQ(AskedBoxes()[0].text, "Delete Selected Names?");
      EXPECT_EQ(AskedBoxes()[0].style, MB_YESNO | MB_INFORMATION | MB_MOVEABLE);
    }
    EXPECT_EQ(Shown(), row.shown);
    ASSERT_TRUE(PressDone());
    const Keys after = Book();
    if (!row.rewritten) {
      EXPECT_EQ(after, before);
      continue;
    }
    Keys expected;
    // Builds the section from the list as shown. With rows 0 and 2 deleted, B and D remain and
    // become Name0001 with Host0001 and Name0002 with Host0002, and NameCount is 2.
    for (std::size_t n = 0; n < row.shown.size(); ++n) {
      char number[8];
      std::snprintf(number, sizeof number, "%04d", static_cast<int>(n + 1));
      expected[std::string("Name") + number] = row.shown[n].name;
      expected[std::string("Host") + number] = row.shown[n].host;
    }
    expected["NameCount"] = std::to_string(row.shown.size());
    EXPECT_EQ(after, expected) << "renumbered from 1, no ports while Default6711 is on";
  }
}

TEST_F(NamesPage, PickingFillsTheFieldsAndModifyChangesTheEntryInPlace) {
  OpenWith({{"John Smith", "h1", "7001"}, {"Al Bo", "h2", "7002"}},
           With({{SET_DEFAULT_6711, "No"}}));
  // The list is sorted by the name as displayed, so row 1 is John Smith although he comes first in
  // the book.
  ASSERT_EQ(Shown(), (Entries{{"Bo, Al", "h2", "7002"}, {"Smith, John", "h1", "7001"}}));
  Pick(1);
  // The list shows "Smith, John", but the field gets the name as stored, first name first.
  EXPECT_EQ(Fields(), (Entry{"John Smith", "h1", "7001"}));
  // The host stays h1, the picked entry's own, which must not count as a duplicate.
  Fill("Zed Zulu", "h1", "7009");
  Press(NAMES_MODIFY);
  EXPECT_TRUE(AskedBoxes().empty());
  EXPECT_EQ(Shown(), (Entries{{"Bo, Al", "h2", "7002"}, {"Zulu, Zed", "h1", "7009"}}))
      << "the entry keeps its place although it now sorts elsewhere";
  EXPECT_EQ(Fields(), (Entry{"", "", ""}));
  Press(NAMES_MODIFY);
  EXPECT_EQ(AskedTitles(), std::vector<std::string>{"No record was selected"})
      << "after Modify no entry is picked";
  ASSERT_TRUE(PressDone());
  // Saved in list order, so Al Bo, second when loaded, is now number 1, and names go back to first
  // name first. The ports are kept because Default6711 is off.
  EXPECT_EQ(Book(), (Keys{{"Name0001", "Al Bo"},
                          {"Host0001", "h2"},
                          {"Port0001", "7002"},
                          {"Name0002", "Zed Zulu"},
                          {"Host0002", "h1"},
                          {"Port0002", "7009"},
                          {"NameCount", "2"}}));
}

// Enter on an entry picks it as a double click does; it is the list's own
// key and presses no button of the page (Add would find the host in the list
// and say so).
TEST_F(NamesPage, EnterOnAnEntryPicksItAndPressesNoButton) {
  OpenWith({{"John Smith", "h1", "7001"}, {"Al Bo", "h2", "7002"}},
           With({{SET_DEFAULT_6711, "No"}}));
  auto* tree = WinQueryWidget(List())->findChild<QTreeView*>();
  ASSERT_NE(tree, nullptr);
  tree->setCurrentIndex(tree->model()->index(1, 1));
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(tree, &enter);
  // A button press set off by Enter could still be waiting in the queue, so it is emptied before
  // the test concludes that there was none.
  shell_test::PumpUntil([] { return WinQueryQueuedCount() == 0; });
  EXPECT_EQ(Fields(), (Entry{"John Smith", "h1", "7001"}));
  EXPECT_TRUE(AskedBoxes().empty());
}

// A new entry typed by keyboard alone: Tab goes from field to field before
// it reaches the buttons that stand beside them, and Enter adds.
TEST_F(NamesPage, TabFillsNameHostAndPortBeforeTheButtonsAndEnterAdds) {
  OpenWith({}, With({{SET_DEFAULT_6711, "No"}}));
  const HWND notebook = WinWindowFromID(config_, CONFIG_NOTEBOOK);
  // The notebook turns to a page by its id, while the test knows only the page's window, so the
  // ids are walked until one gives that window. Names is not the page on top after opening, and a
  // hidden control cannot take the focus.
  for (auto id = static_cast<ULONG>(
           WinSendMsg(notebook, BKM_QUERYPAGEID, MPVOID, MPFROM2SHORT(BKA_FIRST, 0)));
       id != 0; id = static_cast<ULONG>(WinSendMsg(notebook, BKM_QUERYPAGEID, MPFROMLONG(id),
                                                   MPFROM2SHORT(BKA_NEXT, 0)))) {
    if (static_cast<HWND>(WinSendMsg(notebook, BKM_QUERYPAGEWINDOWHWND, MPFROMLONG(id), 0)) ==
        page_) {
      WinSendMsg(notebook, BKM_TURNTOPAGE, MPFROMLONG(id), MPVOID);
    }
  }
  WinShowWindow(config_, 1);
  // QApplication::focusWidget, used below, gives a widget only while its window is the active one.
  QApplication::setActiveWindow(WinQueryWidget(page_)->window());
  config_test::Widget(page_, NAMES_NAME)->setFocus();
  const std::pair<ULONG, const char*> steps[] = {
      {NAMES_NAME, " Bob"}, {NAMES_HOST, "127.0.0.1 "}, {NAMES_PORT, "7301"},
      {NAMES_ADD, ""},      {NAMES_DELETE, ""},
  };
  for (const auto& [id, typed] : steps) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_EQ(focus, config_test::Widget(page_, id)) << "control " << id;
    config_test::Type(focus, typed);
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(focus, &tab);
  }
  // The focus has moved past Delete by now, so Enter goes to the port field by name and not to the
  // focused control.
  config_test::Type(page_, NAMES_PORT, "\n");
  shell_test::PumpUntil([] { return WinQueryQueuedCount() == 0; });
  EXPECT_EQ(Shown(), (Entries{{"Bob", "127.0.0.1", "7301"}}));
}

TEST_F(NamesPage, ModifyIsRefusedWithoutAPickAndForAnotherEntrysHost) {
  const struct {
    const char* label;
    // A plain function pointer: the lambdas capture nothing and get the running test as an
    // argument.
    void (*act)(NamesPage* test);
    std::vector<std::string> asked;
    const char* text;
    bool pickKept;  // A free host then goes through with the same pick.
  } cases[] = {
      {"nothing picked",
       [](NamesPage*) {},
       {"No record was selected"},
       "You must 'Double Click' a name before you can modify it.",
       false},
      {"the picked entry was deleted",
       [](NamesPage* test) {
         test->Pick(0);
         test->Select({0});
         test->Press(NAMES_DELETE);
       },
       {"Delete Names", "No record was selected"},
       "You must 'Double Click' a name before you can modify it.",
       false},
      {"another entry's host",
       [](NamesPage* test) {
         test->Pick(0);
         test->Fill("Al", "h2", "");
       },
       {"Duplicate Host"},
       "Host name is already in the list, change the host.",
       true},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.label);
    NamesWrite("", "");
    AskedBoxes().clear();
    OpenWith({{"Al", "h1", ""}, {"Bo", "h2", ""}}, BOOK_SETTINGS);
    const Entries before = Shown();
    row.act(this);
    Press(NAMES_MODIFY);
    EXPECT_EQ(AskedTitles(), row.asked);
    EXPECT_EQ(AskedBoxes().back().text, row.text);
    EXPECT_EQ(AskedBoxes().back().style, MB_OK | MB_INFORMATION | MB_MOVEABLE);
    if (row.pickKept) {
      EXPECT_EQ(Shown(), before);
      // Nothing is picked again here: h3 is free, so the change goes through on the pick made
      // before the refusal, and it lands in row 0.
      Fill("Al", "h3", "");
      Press(NAMES_MODIFY);
      EXPECT_EQ(Shown()[0], (Entry{"Al", "h3", "6711"})) << "the pick was kept";
    }
    ASSERT_TRUE(PressDone());
  }
}

TEST_F(NamesPage, NewSortAndNameFormChoicesActOnlyAtTheNextOpening) {
  OpenWith({{"John Smith", "h1", ""}, {"Zed", "h0", ""}}, BOOK_SETTINGS);
  // Both boxes were on and are now off, yet the entry added next must still be shown as "Bo, Al"
  // and sorted in before Smith.
  Click(page_, NAMES_LAST_NAME_FIRST);
  Click(page_, NAMES_SORT);
  Fill("Al Bo", "h2", "");
  Press(NAMES_ADD);
  EXPECT_EQ(
      Shown(),
      (Entries{{"Bo, Al", "h2", "6711"}, {"Smith, John", "h1", "6711"}, {"Zed", "h0", "6711"}}))
      << "the names keep the form they were loaded with, and the list is still sorted";
  ASSERT_TRUE(PressDone());
  EXPECT_EQ(StoredSetting(SET_LAST_NAME_FIRST), "No");
  EXPECT_EQ(StoredSetting(SET_SORT_NAME_LIST), "No");
  // The book is saved in the order the list had, which was still the sorted one, so Al Bo comes
  // first although he was added last.
  const Keys book = Book();
  EXPECT_EQ(book.at("Name0001"), "Al Bo") << "stored first name first";
  EXPECT_EQ(book.at("Name0002"), "John Smith");
  EXPECT_EQ(book.at("Name0003"), "Zed");

  // Drops the settings in memory and reads them from the profile again, so that the new opening
  // rests on what the close really wrote.
  ClearAllSettings();
  ReadAllSettings();
  OpenConfig();
  page_ = Page(DLG_NAMES_PAGE);
  EXPECT_EQ(
      Shown(),
      (Entries{{"Al Bo", "h2", "6711"}, {"John Smith", "h1", "6711"}, {"Zed", "h0", "6711"}}));
  EXPECT_TRUE(SelectedNames().empty()) << "an unsorted list selects nothing";
}

TEST_F(NamesPage, BoxesSetTheirSettingsAtCloseAndReverseLookupAtOnce) {
  OpenWith({{"Al", "h1", "7001"}}, BOOK_SETTINGS);
  EXPECT_FALSE(IsEnabled(page_, NAMES_PORT));
  EXPECT_FALSE(IsEnabled(page_, NAMES_PORT_LABEL));
  Click(page_, NAMES_REVERSE_LOOKUP);
  EXPECT_EQ(SettingValue(SET_REVERSE_LOOKUP), "Yes") << "at once, in memory";
  // The click has changed the setting in memory, but the profile keeps the old value until the
  // page closes.
  EXPECT_EQ(StoredSetting(SET_REVERSE_LOOKUP), "No");
  Click(page_, NAMES_PORT_6711);
  EXPECT_TRUE(IsEnabled(page_, NAMES_PORT));
  EXPECT_TRUE(IsEnabled(page_, NAMES_PORT_LABEL));
  Fill("Bo", "h2", "7002");
  Press(NAMES_ADD);
  ASSERT_TRUE(PressDone());
  EXPECT_EQ(StoredSetting(SET_REVERSE_LOOKUP), "Yes");
  EXPECT_EQ(StoredSetting(SET_DEFAULT_6711), "No");
  EXPECT_EQ(SettingValue(SET_DEFAULT_6711), "No");
  const Keys book = Book();
  // The seeded 7001 already gave way to 6711 when the book was loaded, and turning the box off
  // later does not bring it back.
  EXPECT_EQ(book.at("Port0001"), "6711") << "loaded while Default6711 was on";
  EXPECT_EQ(book.at("Port0002"), "7002") << "ports follow the Default6711 just written";
}

TEST_F(NamesPage, TheSplitBarIsPlacedFromItsSettingAndSavedAtEveryClose) {
  const struct {
    const char* stored;
    bool fraction;
  } cases[] = {{"120", false}, {"-1", true}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.stored);
    OpenWith({}, With({{SET_SPLIT_PERCENT_CONFIG, row.stored}}));
    SWP place;
    WinQueryWindowPos(List(), &place);
    // A stored position of 0 or more is taken as it is here, as with 120, while -1 stands for 40
    // hundredths of the list's width. The division drops the remainder: a list 333 wide gives
    // 13320 / 100, which is 133.
    const LONG expected = row.fraction ? place.cx * 40 / 100 : 120;
    EXPECT_EQ(ContainerQuerySplitBar(List()), expected);
    ASSERT_TRUE(PressDone());
    // The close stores the position itself, so after one close -1 is gone and the bar no longer
    // follows the width.
    EXPECT_EQ(StoredSetting(SET_SPLIT_PERCENT_CONFIG), std::to_string(expected));
    EXPECT_EQ(SettingValue(SET_SPLIT_PERCENT_CONFIG), std::to_string(expected));
  }
}

TEST_F(NamesPage, AnUntouchedPageLeavesTheBookAsItWas) {
  // A book with irregularities: Name0002 has no host and number 3 is missing, and two of its three
  // names are shown. Rewriting it would add a NameCount and renumber the entries, so finding
  // exactly these four keys again proves that the close wrote nothing to it. OpenWith gets no
  // entries and leaves them alone.
  NamesWrite("Name0001", "Al");
  NamesWrite("Host0001", "h1");
  NamesWrite("Name0002", "Bo");
  NamesWrite("Name0004", "Di");
  OpenWith({}, BOOK_SETTINGS);
  EXPECT_EQ(Shown().size(), 2u);
  ASSERT_TRUE(PressDone());
  EXPECT_EQ(Book(),
            (Keys{{"Name0001", "Al"}, {"Host0001", "h1"}, {"Name0002", "Bo"}, {"Name0004", "Di"}}));
  EXPECT_EQ(program_copy::CountOccurrences(DebugLog(), "Closing O_NAMES"), 1);
}

// What the failure reporter is told, in order.
std::vector<WrittenFile>& Told() {
  static std::vector<WrittenFile> told;
  return told;
}

// A close whose writes cannot reach the profile: a folder stands where the
// profile was, so that every write fails, for root as well; the profile's
// text waits beside it until the test gives it back.
class UnsavedNames : public NamesPage {
 protected:
  void SetUp() override {
    NamesPage::SetUp();
    ResetWriteFailures();
    Told().clear();
    SetWriteFailureReporter([](WrittenFile file) {
      Told().push_back(file);
      return true;
    });
  }
  void TearDown() override {
    // The reporter is global and would go on recording in later tests. It is removed before the
    // base fixture is torn down, so nothing that happens there is recorded either.
    SetWriteFailureReporter(nullptr);
    ResetWriteFailures();
    NamesPage::TearDown();
  }

  std::string Profile() const { return programDir_.FilePath("Jotnet2.INI"); }
  void BlockProfile() {
    ASSERT_EQ(std::rename(Profile().c_str(), (Profile() + ".kept").c_str()), 0);
    ASSERT_EQ(::mkdir(Profile().c_str(), 0700), 0);
  }
  void FreeProfile() {
    // The folder has to go first, because a file cannot be renamed onto a folder. rmdir fails on a
    // folder that is not empty, so this also notices anything written into it.
    ASSERT_EQ(::rmdir(Profile().c_str()), 0);
    ASSERT_EQ(std::rename((Profile() + ".kept").c_str(), Profile().c_str()), 0);
  }

  // Done, with the question after a failed save answered; returns once the
  // window is gone or the answer is given.
  void PressDoneAnswering(ULONG answer) {
    DeleteAnswer = answer;
    // A box left from an earlier call would end the first wait below at once.
    AskedBoxes().clear();
    Click(config_, CONFIG_DONE);
    shell_test::PumpUntil([this] { return !WinIsWindow(0, config_) || !AskedBoxes().empty(); });
    // The first wait can end as soon as the box is recorded; what the window still does with the
    // answer may be in the queue.
    shell_test::PumpUntil([] { return WinQueryQueuedCount() == 0; });
  }
};

// The user is told what was not saved, and the window stays open with the
// book, whole, on its Names page; once the profile can be written again,
// Done saves the book and the boxes.
TEST_F(UnsavedNames, ABookThatCannotBeSavedIsToldAndStaysInTheOpenWindow) {
  OpenWith({{"Al Ames", "h1", "6711"}}, BOOK_SETTINGS);
  Fill("Bo Bell", "h2", "");
  Press(NAMES_ADD);
  Click(page_, NAMES_SORT);
  // Remembered before the failed save, to compare with the list that the window must still show
  // afterwards.
  const Entries shown = Shown();
  ASSERT_EQ(shown.size(), 2u);
  BlockProfile();

  PressDoneAnswering(MBID_YES);
  ASSERT_TRUE(WinIsWindow(0, config_)) << "the window stays open";
  ASSERT_EQ(AskedBoxes().size(), 1u);
  EXPECT_EQ(AskedBoxes()[0].title, "Jotnet/2: not saved");
  // The mask leaves the part of the style that tells which buttons the box has and drops the icon
  // and the other flags.
  EXPECT_EQ(AskedBoxes()[0].style & 0x000F, MB_YESNO);
  for (const std::string& named : {std::string("settings and the address book"), Profile()}) {
    EXPECT_NE(AskedBoxes()[0].text.find(named), std::string::npos) << AskedBoxes()[0].text;
  }
  EXPECT_EQ(Told(), (std::vector<WrittenFile>{WrittenFile::Settings, WrittenFile::AddressBook}));
  // The same handle as before, so the page with the unsaved entries is still there and was not
  // made anew from the profile.
  EXPECT_EQ(Page(DLG_NAMES_PAGE), page_);
  EXPECT_EQ(TopPage(), page_);
  EXPECT_EQ(Shown(), shown);
  for (ULONG templateId :
       {DLG_USER_PAGE, DLG_DEBUG_PAGE, DLG_SETUP_PAGE, DLG_AUTOREPLY_PAGE, DLG_THREADS_PAGE}) {
    EXPECT_NE(Page(templateId), 0u) << "the window is whole again: " << templateId;
  }

  // Tried again while the profile cannot be written: told again, in the
  // window; the status list was told once.
  PressDoneAnswering(MBID_YES);
  ASSERT_TRUE(WinIsWindow(0, config_));
  EXPECT_EQ(AskedBoxes().size(), 1u);
  // AskedBoxes is cleared for each press of Done, Told is not. The second failure thus gives one
  // new box, while the two reports of the first are still the only ones.
  EXPECT_EQ(Told().size(), 2u);

  FreeProfile();
  PressDoneAnswering(MBID_YES);
  EXPECT_FALSE(WinIsWindow(0, config_));
  EXPECT_TRUE(AskedBoxes().empty());
  // The seeded Port0001 is gone and NameCount is there: the whole section was written anew,
  // without ports because Default6711 is on.
  EXPECT_EQ(Book(), (Keys{{"Name0001", "Al Ames"},
                          {"Host0001", "h1"},
                          {"Name0002", "Bo Bell"},
                          {"Host0002", "h2"},
                          {"NameCount", "2"}}));
  EXPECT_EQ(StoredSetting(SET_SORT_NAME_LIST), "No");
}

// No gives the book's changes up: the window closes and the profile keeps
// the book it had. Settings alone that cannot be saved are told, and the
// window closes; the changes act in memory.
TEST_F(UnsavedNames, NoClosesWithoutTheBookAndSettingsAloneAreToldAsTheWindowCloses) {
  OpenWith({{"Al Ames", "h1", "6711"}}, BOOK_SETTINGS);
  Fill("Bo Bell", "h2", "");
  Press(NAMES_ADD);
  BlockProfile();
  PressDoneAnswering(MBID_NO);
  EXPECT_FALSE(WinIsWindow(0, config_));
  ASSERT_EQ(AskedBoxes().size(), 1u);
  // The page saves its split bar at every close: the settings too.
  EXPECT_EQ(AskedBoxes()[0].text.rfind("Your settings and the address book could not be saved", 0),
            0u)
      << AskedBoxes()[0].text;
  // The real profile must be back in its place before the book can be read from it.
  FreeProfile();
  // Exactly the seeded keys, with the port and without a NameCount, so not even part of the new
  // book was written.
  EXPECT_EQ(Book(), (Keys{{"Name0001", "Al Ames"}, {"Host0001", "h1"}, {"Port0001", "6711"}}));

  // Opened again without a new Start, so the program and its record of failures carry on. This
  // time just a box is clicked and the book stays untouched, which leaves only the settings to
  // fail.
  OpenConfig();
  page_ = Page(DLG_NAMES_PAGE);
  Click(page_, NAMES_SORT);
  BlockProfile();
  // The answer plays no part here: a box with OK alone gets MBID_OK from the hook, and the window
  // must close although the settings were not saved.
  PressDoneAnswering(MBID_YES);
  EXPECT_FALSE(WinIsWindow(0, config_));
  ASSERT_EQ(AskedBoxes().size(), 1u);
  EXPECT_EQ(AskedBoxes()[0].style & 0x000F, MB_OK);
  // rfind from position 0 can match only at the start, so this checks how the text begins and
  // leaves the rest open.
  EXPECT_EQ(AskedBoxes()[0].text.rfind("Your settings could not be saved in " + Profile(), 0), 0u)
      << AskedBoxes()[0].text;
  EXPECT_EQ(SettingValue(SET_SORT_NAME_LIST), "No");
  FreeProfile();
  // Both runs of failures go on through the second close: each told once.
  EXPECT_EQ(Told(), (std::vector<WrittenFile>{WrittenFile::AddressBook, WrittenFile::Settings}));
}

}  // namespace
