// The copies found on the network as the Names page takes them: added by
// the rules of Add, refused when their host is in the book; and the window
// that lists them, on a desktop without a system bus, where it says so at
// once, adds nothing and still switches "Announce".
#include "config/network_copies_window.h"

#include <QKeyEvent>
#include <cstdlib>

#include "config/config_pages.h"
#include "platform/desktop/service_discovery.h"
#include "platform/win/controls/container.h"
#include "settings/profile.h"
#include "tests/config/config_fixture.h"
#include "tests/support/program/suite_transport.h"

namespace {

using config_test::ConfigTest;
using config_test::Settings;

struct Entry {
  std::string name;
  std::string host;
  std::string port;
  bool operator==(const Entry& other) const = default;
};

std::ostream& operator<<(std::ostream& out, const Entry& entry) {
  return out << "{" << entry.name << " | " << entry.host << " | " << entry.port << "}";
}

class FoundCopies : public ConfigTest {
 protected:
  void SetUp() override {
    // A bus address that leads nowhere: the window is to find no bus,
    // whatever bus the machine running the tests has.
    setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/jotnet2-test-bus", 1);
    ConfigTest::SetUp();
  }

  HWND OpenWith(const std::vector<Entry>& book, const Settings& settings) {
    int n = 1;
    for (const Entry& entry : book) {
      for (const auto& [format, value] : {std::pair{"Name%04d", entry.name},
                                          {"Host%04d", entry.host},
                                          {"Port%04d", entry.port}}) {
        char key[16];
        std::snprintf(key, sizeof key, format, n);
        NamesWrite(key, value.c_str());
      }
      ++n;
    }
    Start(settings);
    OpenConfig();
    page_ = Page(DLG_NAMES_PAGE);
    return page_;
  }

  static std::string RecordText(HWND list, HRECORD record, int column) {
    char text[600] = {};
    ContainerQueryRecordText(list, record, column, sizeof text, text);
    return text;
  }

  // The page's list as shown, and the entries selected in it.
  std::vector<Entry> Shown(bool selectedOnly = false) const {
    const HWND list = WinWindowFromID(page_, NAMES_LIST);
    std::vector<Entry> shown;
    for (HRECORD r = ContainerFirstRecord(list); r != 0; r = ContainerNextRecord(list, r)) {
      if (!selectedOnly || ContainerIsRecordSelected(list, r)) {
        shown.push_back({RecordText(list, r, 0), RecordText(list, r, 1), RecordText(list, r, 2)});
      }
    }
    return shown;
  }

  HWND page_ = 0;
};

const Settings USUAL = {{SET_SORT_NAME_LIST, "Yes"},
                        {SET_LAST_NAME_FIRST, "Yes"},
                        {SET_DEFAULT_6711, "Yes"},
                        {SET_REVERSE_LOOKUP, "No"}};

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
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    NamesWrite("", "");
    OpenWith(book, c.settings);
    EXPECT_EQ(AddFoundCopy(page_, c.copy), c.outcome);
    EXPECT_EQ(Shown(), c.shown);
    if (c.outcome == FoundCopyAdded::Added) {
      // The new entry is the one selected, as after a typed Add.
      ASSERT_EQ(Shown(true).size(), 1u);
      EXPECT_EQ(Shown(true)[0].host, c.copy.host);
    }
    ASSERT_TRUE(PressDone());
    const auto names = SectionKeys("Jotnet/2_Names");
    EXPECT_EQ(names.count("NameCount") != 0, c.outcome == FoundCopyAdded::Added)
        << "the book is saved when a copy was added";
  }
}

TEST_F(FoundCopies, AreNotAddedToAPageThatIsNotOpen) {
  OpenWith({}, USUAL);
  EXPECT_EQ(AddFoundCopy(0, {"Bob", "10.0.0.2", "6711"}), FoundCopyAdded::NoBook);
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

  config_test::Click(window, NETWORK_ADD);
  EXPECT_TRUE(shell_test::PumpUntil([&] {
    return config_test::Text(window, NETWORK_STATUS).find("0 added to the address book") !=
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
  EXPECT_EQ(StoredSetting(SET_ANNOUNCE), "No");
  EXPECT_EQ(SectionKeys("Jotnet/2_Names").count("NameCount"), 0u) << "the book was not changed";
}

}  // namespace
