// The copies found on the network as the Names page takes them: added by
// the rules of Add, refused when their host is in the book; and the window
// that lists them, on a desktop without a system bus, where it says so at
// once, adds nothing and still switches "Announce".
#include "config/network_copies_window.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>
#include <QTreeView>
#include <cstdlib>

#include "config/config_pages.h"
#include "platform/desktop/discovery_seams.h"
#include "platform/desktop/service_discovery.h"
#include "platform/win/controls/container.h"
#include "settings/profile.h"
#include "tests/config/config_fixture.h"
#include "tests/support/program/suite_transport.h"

namespace {

using config_test::ConfigTest;
using config_test::Settings;

// One row of a list as its three columns read. The defaulted equality compares all three fields,
// so comparing two vectors of entries also checks how many rows there are and in what order.
struct Entry {
  std::string name;
  std::string host;
  std::string port;
  bool operator==(const Entry& other) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so a failed comparison prints rows such as
// {Ann | PC2.local | 6711} instead of raw bytes. It has to stay in the namespace of Entry for
// that.
std::ostream& operator<<(std::ostream& out, const Entry& entry) {
  return out << "{" << entry.name << " | " << entry.host << " | " << entry.port << "}";
}

class FoundCopies : public ConfigTest {
 protected:
  void SetUp() override {
    // A bus address that leads nowhere: the window is to find no bus,
    // whatever bus the machine running the tests has.
    setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/jotnet2-test-bus", 1);
    // Runs after the variable is set, so that whatever the base fixture starts already sees the
    // dead address.
    ConfigTest::SetUp();
  }

  // Puts the book into the profile, starts with the settings and opens the Names page on them.
  // Entries are numbered from 1, so the first is stored as Name0001, Host0001 and Port0001. No
  // NameCount is written here: the tests take that key as the sign that the page itself has saved
  // the book.
  HWND OpenWith(const std::vector<Entry>& book, const Settings& settings) {
    int n = 1;
    for (const Entry& entry : book) {
      // Only the first element spells out std::pair. The type of the list is deduced from it, and
      // the two braced elements after it are converted to that type.
      for (const auto& [format, value] : {std::pair{"Name%04d", entry.name},
                                          {"Host%04d", entry.host},
                                          {"Port%04d", entry.port}}) {
        // Four letters, at most ten digits of a positive int and the terminator make 15
        // characters, so a key fits whatever the number.
        char key[16];
        std::snprintf(key, sizeof key, format, n);
        NamesWrite(key, value.c_str());
      }
      // Counted once for an entry, not for a key, so that its three keys share one number.
      ++n;
    }
    // The order matters: the book has to be in the profile before the page opens, since the page
    // shows what it finds there.
    Start(settings);
    OpenConfig();
    page_ = Page(DLG_NAMES_PAGE);
    return page_;
  }

  // Column 0 is the name, 1 the host and 2 the port. The buffer starts zeroed, so it reads as an
  // empty string if nothing is written into it.
  static std::string RecordText(HWND list, HRECORD record, int column) {
    char text[600] = {};
    ContainerQueryRecordText(list, record, column, sizeof text, text);
    return text;
  }

  // The page's list as shown, and the entries selected in it.
  std::vector<Entry> Shown(bool selectedOnly = false) const {
    const HWND list = WinWindowFromID(page_, NAMES_LIST);
    std::vector<Entry> shown;
    // Walks the records in list order until the handle is 0. Shown therefore keeps the page's own
    // order, and comparing it with an expected list checks the sorting too.
    for (HRECORD r = ContainerFirstRecord(list); r != 0; r = ContainerNextRecord(list, r)) {
      if (!selectedOnly || ContainerIsRecordSelected(list, r)) {
        shown.push_back({RecordText(list, r, 0), RecordText(list, r, 1), RecordText(list, r, 2)});
      }
    }
    return shown;
  }

  // The Names page last opened by OpenWith, 0 before that. Shown reads its list and the tests hand
  // it to the code that adds copies.
  HWND page_ = 0;
};

// With these settings the stored "Zed Zulu" is shown as "Zulu, Zed", and a copy found at port 6712
// goes into the book with 6711.
const Settings USUAL = {{SET_SORT_NAME_LIST, "Yes"},
                        {SET_LAST_NAME_FIRST, "Yes"},
                        {SET_DEFAULT_6711, "Yes"},
                        {SET_REVERSE_LOOKUP, "No"}};

// Appends the given settings after the usual ones without removing a setting named twice. The
// tests count on the later one winning: With({{SET_LAST_NAME_FIRST, "No"}}) still holds the
// earlier "Yes", yet names are expected as they are.
Settings With(Settings more) {
  Settings settings = USUAL;
  settings.insert(settings.end(), more.begin(), more.end());
  return settings;
}

TEST_F(FoundCopies, AreAddedByTheRulesOfAdd) {
  const std::vector<Entry> book = {{"Zed Zulu", "10.0.0.9", "6711"}};
  const struct {
    const char* label;
    Settings settings;
    FoundCopy copy;
    FoundCopyAdded outcome;
    std::vector<Entry> shown;  // The list afterwards, sorted.
  } cases[] = {
      {"last name first, port 6711, sorted in",
       USUAL,
       {"Bob Jones", "10.0.0.2", "6712"},
       FoundCopyAdded::Added,
       {{"Jones, Bob", "10.0.0.2", "6711"}, {"Zulu, Zed", "10.0.0.9", "6711"}}},
      {"names as they are, the copy's own port",
       With({{SET_LAST_NAME_FIRST, "No"}, {SET_DEFAULT_6711, "No"}}),
       {"Bob Jones", "pc2.local", "6712"},
       FoundCopyAdded::Added,
       {{"Bob Jones", "pc2.local", "6712"}, {"Zed Zulu", "10.0.0.9", "6711"}}},
      {"a host in the book already",
       USUAL,
       {"Someone Else", "10.0.0.9", "6711"},
       FoundCopyAdded::AlreadyListed,
       {{"Zulu, Zed", "10.0.0.9", "6711"}}},
      {"the same host in another case is another host",
       With({{SET_LAST_NAME_FIRST, "No"}}),
       {"Ann", "PC2.local", "6711"},
       FoundCopyAdded::Added,
       {{"Ann", "PC2.local", "6711"}, {"Zed Zulu", "10.0.0.9", "6711"}}},
  };
  // The cases share one fixture, and each expects only its own book and its own copy. The third,
  // for example, must not see the Bob Jones added in the first.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    NamesWrite("", "");
    OpenWith(book, c.settings);
    EXPECT_EQ(AddFoundCopy(page_, c.copy), c.outcome);
    EXPECT_EQ(Shown(), c.shown);
    if (c.outcome == FoundCopyAdded::Added) {
      // The new entry is the one selected, as after a typed Add.
      ASSERT_EQ(Shown(true).size(), 1u);
      // The host is the one field that goes in unchanged: in the first case "Bob Jones" turns into
      // "Jones, Bob" and port 6712 into 6711.
      EXPECT_EQ(Shown(true)[0].host, c.copy.host);
    }
    ASSERT_TRUE(PressDone());
    const auto names = SectionKeys("Jotnet/2_Names");
    // OpenWith leaves NameCount out, so finding it here means that closing the page wrote the
    // book. After a refused copy it has to be missing still.
    EXPECT_EQ(names.count("NameCount") != 0, c.outcome == FoundCopyAdded::Added)
        << "the book is saved when a copy was added";
  }
}

TEST_F(FoundCopies, AreNotAddedToAPageThatIsNotOpen) {
  OpenWith({}, USUAL);
  EXPECT_EQ(AddFoundCopy(0, {"Bob", "10.0.0.2", "6711"}), FoundCopyAdded::NoBook);
  // A window handle other than that of the Names page is refused just as 0 is.
  EXPECT_EQ(AddFoundCopy(config_, {"Bob", "10.0.0.2", "6711"}), FoundCopyAdded::NoBook);
  EXPECT_TRUE(Shown().empty());
}

TEST_F(FoundCopies, WindowWithoutABusSaysSoAndStillSwitchesTheAnnouncement) {
  OpenWith({{"Zed Zulu", "10.0.0.9", "6711"}}, USUAL);
  // What the main window asks for at its start.
  EXPECT_FALSE(AnnounceService({"Ann", "_jotnet2._tcp", 6711, {"MyName=Ann"}}));
  const HWND window =
      OpenDialog(DLG_NETWORK_COPIES, NetworkCopiesWindowProc, page_, SuiteWindowRecord());
  ASSERT_NE(window, 0u);
  // Said at once: nothing is waited for.
  EXPECT_EQ(config_test::Text(window, NETWORK_STATUS),
            "No system bus: copies on the network cannot be found");
  EXPECT_EQ(config_test::Text(window, NETWORK_ANNOUNCED), "Not announced: no system bus");
  EXPECT_EQ(ContainerQueryRecordCount(WinWindowFromID(window, NETWORK_LIST)), 0);
  EXPECT_TRUE(config_test::IsChecked(window, NETWORK_ANNOUNCE)) << "Announce is on by default";

  // The list is empty, so nothing can be selected and Add has to answer with a request to select.
  // The text is searched for within the status, which may hold more than that sentence.
  config_test::Click(window, NETWORK_ADD);
  EXPECT_TRUE(shell_test::PumpUntil([&] {
    return config_test::Text(window, NETWORK_STATUS).find("select the copies to add first") !=
           std::string::npos;
  })) << config_test::Text(window, NETWORK_STATUS);

  // The switch acts at once in memory, and is saved with the page.
  config_test::Click(window, NETWORK_ANNOUNCE);
  EXPECT_EQ(SettingValue(SET_ANNOUNCE), "No");
  EXPECT_EQ(StoredSetting(SET_ANNOUNCE), std::nullopt) << "nothing is saved before the close";

  // Escape closes the window, as Close does.
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(config_test::Widget(window, NETWORK_LIST), &escape);
  EXPECT_TRUE(shell_test::PumpUntil([&] { return !WinIsWindow(0, window); }));
  EXPECT_EQ(Shown(), (std::vector<Entry>{{"Zulu, Zed", "10.0.0.9", "6711"}}));
  ASSERT_TRUE(PressDone());
  // The same setting was absent from the store before PressDone, so it is the closing of the page
  // that saves it, not the click or the closing of this window.
  EXPECT_EQ(StoredSetting(SET_ANNOUNCE), "No");
  EXPECT_EQ(SectionKeys("Jotnet/2_Names").count("NameCount"), 0u) << "the book was not changed";
}

// The window over copies that a browse finds at once: only a copy at a
// host of its own is added, by the Add button and by Enter on the list, and
// the status says what was added and what was left out, and why.
class FoundCopiesWindow : public FoundCopies {
 protected:
  // The pretended browse works on a pointer to services_, a member of this fixture. It is taken
  // back here because the fixture is destroyed after TearDown.
  void TearDown() override {
    PretendServicesFound(nullptr);
    FoundCopies::TearDown();
  }

  HWND OpenWindow(std::vector<FoundService> services) {
    services_ = std::move(services);
    PretendServicesFound(&services_);
    OpenWith({{"Zed Zulu", "10.0.0.9", "6711"}}, With({{SET_LAST_NAME_FIRST, "No"}}));
    window_ = OpenDialog(DLG_NETWORK_COPIES, NetworkCopiesWindowProc, page_, nullptr);
    return window_;
  }

  HWND List() const { return WinWindowFromID(window_, NETWORK_LIST); }

  // Selects the rows whose name is in names, and no other.
  void Select(const std::vector<std::string>& names) const {
    // Sets the state of each row, on or off, so a selection left by an earlier step does not
    // linger.
    for (HRECORD r = ContainerFirstRecord(List()); r != 0; r = ContainerNextRecord(List(), r)) {
      const std::string name = RecordText(List(), r, 0);
      ContainerSelectRecord(List(), r,
                            std::find(names.begin(), names.end(), name) != names.end() ? 1 : 0);
    }
  }

  // Reads the list of this window, where the host may carry a mark such as "(loopback)". Shown
  // reads the book's list on the page instead.
  std::vector<Entry> Rows() const {
    std::vector<Entry> rows;
    for (HRECORD r = ContainerFirstRecord(List()); r != 0; r = ContainerNextRecord(List(), r)) {
      rows.push_back(
          {RecordText(List(), r, 0), RecordText(List(), r, 1), RecordText(List(), r, 2)});
    }
    return rows;
  }

  // Gives the status after its first line break, or an empty string when there is only one line. A
  // wait for an outcome therefore goes on until a second line with the expected text appears.
  std::string Outcome() const {
    const std::string status = config_test::Text(window_, NETWORK_STATUS);
    const std::size_t line = status.find('\n');
    return line == std::string::npos ? std::string() : status.substr(line + 1);
  }

  static FoundService Service(const std::string& name, const std::string& address,
                              const std::string& hostName = "pc.local") {
    return {name, hostName, address, 6711, {"MyName=" + name}};
  }

  // Read through the pointer given in OpenWindow, so a test may change it while the window is open
  // and then call TellServicesChanged.
  std::vector<FoundService> services_;
  HWND window_ = 0;
};

// The first three have a host of their own, though Zed's is in the book already; the other five
// are to be marked. "Named Self" has no address, so its row falls back on the host name. Tests
// rely on the order: row 1 is Carol.
const std::vector<FoundService> ON_THE_NETWORK = {
    {"Bob Jones", "pc2.local", "10.0.0.2", 6712, {"MyName=Bob Jones"}},
    {"Carol", "pc3.local", "10.0.0.3", 6711, {"MyName=Carol"}},
    {"Zed", "pc9.local", "10.0.0.9", 6711, {"MyName=Zed"}},
    {"Self", "pc1.local", "127.0.0.1", 6711, {"MyName=Self"}},
    {"Named Self", "localhost", "", 6713, {"MyName=Named Self"}},
    {"Nowhere", "pc.local", "0.0.0.0", 6711, {"MyName=Nowhere"}},
    {"Everyone", "pc.local", "255.255.255.255", 6711, {"MyName=Everyone"}},
    {"Group", "pc.local", "224.0.0.251", 6711, {"MyName=Group"}},
};

TEST_F(FoundCopiesWindow, MarksHostsThatAreNoCopysOwnAndAddsOnlyTheOthers) {
  ASSERT_NE(OpenWindow(ON_THE_NETWORK), 0u);
  // The rows keep the port as found, 6712 for Bob Jones. The default port comes in only when a
  // copy is added, as the book at the end shows.
  EXPECT_EQ(Rows(), (std::vector<Entry>{{"Bob Jones", "10.0.0.2", "6712"},
                                        {"Carol", "10.0.0.3", "6711"},
                                        {"Zed", "10.0.0.9", "6711"},
                                        {"Self", "127.0.0.1 (loopback)", "6711"},
                                        {"Named Self", "localhost (loopback)", "6713"},
                                        {"Nowhere", "0.0.0.0 (unspecified)", "6711"},
                                        {"Everyone", "255.255.255.255 (broadcast)", "6711"},
                                        {"Group", "224.0.0.251 (multicast)", "6711"}}));
  // Every marked host is read whole in its column.
  auto* tree = config_test::Widget(window_, NETWORK_LIST)->findChild<QTreeView*>();
  ASSERT_NE(tree, nullptr);
  const int hostColumn = 1;
  for (int row = 0; row < tree->model()->rowCount(); ++row) {
    const QString host = tree->model()->index(row, hostColumn).data().toString();
    // The text needs its own width plus the style's margin on both sides. In a narrower column the
    // view would cut the host short and could hide the mark.
    EXPECT_LE(tree->fontMetrics().horizontalAdvance(host) +
                  2 * tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin),
              tree->header()->sectionSize(hostColumn))
        << host.toStdString();
  }
  // The cases run in this order on one open window and build on each other: Bob Jones is added in
  // the sixth, so the seventh finds him in the book. Each outcome differs from the one before, so
  // a wait cannot be met by the old status. One marked copy is named with its address, two are
  // only counted.
  const struct {
    std::vector<std::string> selected;
    const char* outcome;
  } cases[] = {
      {{"Self"},
       "Nothing added. Left out Self: 127.0.0.1 is a loopback address, not the host of one copy."},
      {{"Named Self"},
       "Nothing added. Left out Named Self: localhost is a loopback address, not the host of one "
       "copy."},
      {{"Nowhere"},
       "Nothing added. Left out Nowhere: 0.0.0.0 is an unspecified address, not the host of one "
       "copy."},
      {{"Everyone", "Group"},
       "Nothing added. Left out 2 marked copies: their addresses are not the host of one copy."},
      {{"Zed"}, "Nothing added. Left out Zed: in the address book already."},
      {{"Bob Jones", "Zed", "Group"},
       "Added Bob Jones to the address book. Left out Zed: in the address book already. Left out "
       "Group: 224.0.0.251 is a multicast address, not the host of one copy."},
      {{"Bob Jones", "Carol"},
       "Added Carol to the address book. Left out Bob Jones: in the address book already."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.outcome);
    Select(c.selected);
    config_test::Click(window_, NETWORK_ADD);
    EXPECT_TRUE(shell_test::PumpUntil([&] { return Outcome() == c.outcome; })) << Outcome();
  }
  EXPECT_EQ(Shown(), (std::vector<Entry>{{"Bob Jones", "10.0.0.2", "6711"},
                                         {"Carol", "10.0.0.3", "6711"},
                                         {"Zed Zulu", "10.0.0.9", "6711"}}))
      << "only copies at hosts of their own went into the book";
}

// Enter presses Add wherever the typing is: on the list (whose own key it
// is) and on the announcement switch.
TEST_F(FoundCopiesWindow, EnterAddsTheSelectedCopies) {
  ASSERT_NE(OpenWindow(ON_THE_NETWORK), 0u);
  auto* tree = config_test::Widget(window_, NETWORK_LIST)->findChild<QTreeView*>();
  ASSERT_NE(tree, nullptr);
  // Qt's item views act on Enter only when there is a current item. It is set before Select
  // because setting it changes the selection as well.
  tree->setCurrentIndex(tree->model()->index(1, 0));
  Select({"Bob Jones", "Carol"});
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(tree, &enter);
  EXPECT_TRUE(shell_test::PumpUntil([&] {
    return Outcome() == "Added 2 copies to the address book.";
  })) << Outcome();

  // A copy that comes later is added from the switch with the keypad's Enter.
  services_.push_back({"Dave", "pc4.local", "10.0.0.4", 6711, {"MyName=Dave"}});
  TellServicesChanged();
  // The new row has to be there before Select looks for it, as Select passes over names it does
  // not find.
  EXPECT_TRUE(shell_test::PumpUntil([&] { return Rows().size() == ON_THE_NETWORK.size() + 1; }));
  // Also deselects Bob Jones and Carol, who would otherwise be reported as left out and change the
  // outcome.
  Select({"Dave"});
  // Qt tells the two keys apart: Key_Return is the main one, Key_Enter the keypad's. Both have to
  // press Add.
  QKeyEvent keypadEnter(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
  QApplication::sendEvent(config_test::Widget(window_, NETWORK_ANNOUNCE), &keypadEnter);
  EXPECT_TRUE(shell_test::PumpUntil([&] { return Outcome() == "Added Dave to the address book."; }))
      << Outcome();
  // Zed Zulu from the start, then Bob Jones, Carol and Dave.
  EXPECT_EQ(Shown().size(), 4u);
  EXPECT_TRUE(config_test::IsChecked(window_, NETWORK_ANNOUNCE)) << "Enter switched nothing";
}

}  // namespace
