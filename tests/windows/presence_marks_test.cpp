// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Who of the address book is on the network, as the Send Note window shows
// it: each entry's mark follows the copies the daemon reports (here the
// window layer's stand-in for its answers) while the window is open, and a host name's
// address is looked up without the window waiting for it.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QTreeView>
#include <atomic>
#include <cstdio>
#include <thread>

#include "book/presence/host_lookups.h"
#include "book/presence/presence.h"
#include "platform/desktop/discovery_seams.h"
#include "platform/win/controls/container.h"
#include "platform/win/test_seams.h"
#include "settings/profile.h"
#include "tests/windows/note_window_fixture.h"
#include "transport/host_address.h"
#include "windows/send_note_window.h"

namespace {

using shell_test::PumpUntil;

struct Person {
  const char* name;
  const char* host;
  const char* port;
};

// A copy on the port notes go to, that of the profile the fixture writes.
FoundService Copy(const char* name, const char* address) {
  return {
      name, "", address, static_cast<USHORT>(ListenPort.load()), {std::string("MyName=") + name}};
}

// A resolver that knows two names and answers only when the test lets it.
std::atomic<bool> ResolverMayAnswer{true};
bool TestResolver(std::string_view host, ULONG* address) {
  while (!ResolverMayAnswer.load()) {
    std::this_thread::yield();
  }
  const char* dotted = host == "bobs-pc" ? "10.0.0.2" : host == "carols-pc" ? "10.0.0.3" : nullptr;
  return dotted != nullptr && ReadDottedAddress(dotted, address);
}

class PresenceMarks : public windows_test::NoteWindowTest {
 protected:
  void SetUp() override {
    NoteWindowTest::SetUp();
    SetHostResolver(TestResolver);
    PretendServicesFound(&found_);
  }

  void TearDown() override {
    ResolverMayAnswer = true;
    NoteWindowTest::TearDown();
    PretendServicesFound(nullptr);
    SetHostResolver(nullptr);
  }

  // What the daemon finds from now on, told to the browses as its signals
  // would.
  void Found(std::vector<FoundService> services) {
    found_ = std::move(services);
    TellServicesChanged();
  }

  void Open(const std::vector<Person>& book, bool default6711 = true) {
    WriteUsualProfile({{SET_REVERSE_LOOKUP, "No"},
                       {SET_SORT_NAME_LIST, "No"},
                       {SET_DEFAULT_6711, default6711 ? "Yes" : "No"}});
    for (std::size_t i = 0; i < book.size(); ++i) {
      char key[32];
      for (const auto& [format, value] : {std::pair{"Name%04zu", book[i].name},
                                          {"Host%04zu", book[i].host},
                                          {"Port%04zu", book[i].port}}) {
        std::snprintf(key, sizeof key, format, i + 1);
        NamesWrite(key, value);
      }
    }
    ReadAllSettings();
    window_ = OpenDialog(DLG_SEND_NOTE, SendNoteWindowProc, HWND_DESKTOP, SuiteWindowRecord());
    ASSERT_NE(window_, 0u);
  }

  // The presence column of every entry in list order.
  std::vector<std::string> Marks() const {
    const HWND list = WinWindowFromID(window_, SEND_NOTE_NAMES);
    std::vector<std::string> marks;
    for (HRECORD r = ContainerFirstRecord(list); r != 0; r = ContainerNextRecord(list, r)) {
      char mark[32] = {};
      ContainerQueryRecordText(list, r, 3, sizeof mark, mark);
      marks.push_back(mark);
    }
    return marks;
  }

  bool MarksBecome(const std::vector<std::string>& wanted) {
    return PumpUntil([&] { return Marks() == wanted; });
  }

  HWND window_ = 0;
  std::vector<FoundService> found_;
};

TEST_F(PresenceMarks, FollowTheCopiesAnnouncedWhileTheWindowIsOpen) {
  Open({{"Ann", "10.0.0.1", ""}, {"Bob", "10.0.0.2", ""}});
  EXPECT_EQ(Marks(), (std::vector<std::string>{"not seen", "not seen"}));

  // Bob's copy starts, and ends.
  Found({Copy("Bob", "10.0.0.2")});
  EXPECT_TRUE(MarksBecome({"not seen", "online"}));

  Found({});
  EXPECT_TRUE(MarksBecome({"not seen", "not seen"}));
}

TEST_F(PresenceMarks, AHostNameIsMatchedByTheAddressItResolvesTo) {
  ResolverMayAnswer = false;
  Open({{"Bob", "bobs-pc", ""}, {"Carol", "nowhere;carols-pc", ""}, {"Dan", "dans-pc", ""}});
  Found({Copy("Bob", "10.0.0.2"), Copy("Carol", "10.0.0.3")});
  ASSERT_TRUE(PumpUntil([] { return WinQueryQueuedCount() == 0; }));
  // The window is up before any name is known, and waits for none.
  EXPECT_EQ(Marks(), (std::vector<std::string>{"not seen", "not seen", "not seen"}));
  ResolverMayAnswer = true;
  EXPECT_TRUE(MarksBecome({"online", "online", "not seen"}));
}

// What a screen reader is given for a mark: the text of the entry's cell in
// the column of that title, under the title; the cell ends its row, so the
// row's place follows.
TEST_F(PresenceMarks, AScreenReaderIsGivenTheMarkAndItsColumn) {
  Open({{"Bob", "10.0.0.2", ""}});
  Found({Copy("Bob", "10.0.0.2")});
  ASSERT_TRUE(MarksBecome({"online"}));
  auto* tree = WinQueryWidget(WinWindowFromID(window_, SEND_NOTE_NAMES))->findChild<QTreeView*>();
  ASSERT_NE(tree, nullptr);
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(tree);
  ASSERT_NE(list, nullptr);
  QAccessibleTableInterface* table = list->tableInterface();
  ASSERT_NE(table, nullptr);
  int column = -1;
  for (int c = 0; c < table->columnCount(); ++c) {
    if (tree->model()->headerData(c, Qt::Horizontal).toString() == PRESENCE_COLUMN_TITLE) {
      column = c;
    }
  }
  ASSERT_GE(column, 0);
  QAccessibleInterface* cell = table->cellAt(0, column);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->text(QAccessible::Name).toStdString(),
            std::string(PRESENCE_COLUMN_TITLE) + " online, row 1 of 1");
}

// The matching rule on what is known, one case a row: the entry's host
// pieces with their addresses, the port a note to it goes to, and the
// copies announced.
TEST(EntryPresence, IsOnlineWhereANoteToTheEntryWouldReachAnAnnouncedCopy) {
  ULONG a1 = 0;
  ULONG a2 = 0;
  ReadDottedAddress("10.0.0.1", &a1);
  ReadDottedAddress("10.0.0.2", &a2);
  const AnnouncedCopy annAt1 = {"Ann Smith", "", a1, 6711};
  const AnnouncedCopy bobAt1 = {"Bob Jones", "", a1, 6712};
  const AnnouncedCopy bobByName = {"Bob Jones", "pc2.local", UNRESOLVED_ADDRESS, 6711};
  const struct {
    const char* label;
    EntryPlace place;
    std::vector<AnnouncedCopy> copies;
    bool online;
  } cases[] = {
      {"a copy at the address and port", {"Smith, Ann", {"10.0.0.1"}, {a1}, 6711}, {annAt1}, true},
      {"no copy announced", {"Smith, Ann", {"10.0.0.1"}, {a1}, 6711}, {}, false},
      {"a copy at another address", {"Smith, Ann", {"10.0.0.2"}, {a2}, 6711}, {annAt1}, false},
      {"the host's copy on another port", {"Ann", {"10.0.0.1"}, {a1}, 6713}, {annAt1}, false},
      {"any name will do when none is the entry's",
       {"Annie", {"10.0.0.1"}, {a1}, 6711},
       {annAt1, bobAt1},
       true},
      {"the entry's name picks among a host's copies, first name first",
       {"Bob Jones", {"10.0.0.1"}, {a1}, 6712},
       {annAt1, bobAt1},
       true},
      {"the entry's name picks among a host's copies, last name first",
       {"Jones, Bob", {"10.0.0.1"}, {a1}, 6712},
       {annAt1, bobAt1},
       true},
      {"the named copy is not where the note goes, another copy is",
       {"Jones, Bob", {"10.0.0.1"}, {a1}, 6711},
       {annAt1, bobAt1},
       false},
      {"an address not yet known matches nothing",
       {"Smith, Ann", {"pc1"}, {UNRESOLVED_ADDRESS}, 6711},
       {annAt1},
       false},
      {"one of several hosts",
       {"Smith, Ann", {"pc9", "10.0.0.1"}, {UNRESOLVED_ADDRESS, a1}, 6711},
       {annAt1},
       true},
      {"the host name the copy is announced under, in any case",
       {"Bob Jones", {"PC2.local."}, {UNRESOLVED_ADDRESS}, 6711},
       {bobByName},
       true},
  };
  for (const auto& row : cases) {
    EXPECT_EQ(IsEntryOnline(row.place, row.copies), row.online) << row.label;
  }
}

TEST(EntryPresence, CopiesComeFromServiceRecordsAsTheNetworkWindowReadsThem) {
  const std::vector<FoundService> services = {
      {"svc", "pc1.local", "10.0.0.1", 6711, {"MyName=Ann\x01 Smith"}},
      {"svc", "bad host!", "", 6711, {}},       // No usable host: no copy.
      {"svc", "pc3.local", "10.0.0.3", 0, {}},  // No port.
      {"Carl", "pc4.local", "not an address", 6712, {}},
  };
  const std::vector<AnnouncedCopy> copies = AnnouncedCopiesOf(services);
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_EQ(copies[0].name, "Ann Smith");
  EXPECT_EQ(copies[0].hostName, "pc1.local");
  EXPECT_EQ(copies[0].port, 6711u);
  EXPECT_EQ(copies[1].name, "Carl");
  EXPECT_EQ(copies[1].address, UNRESOLVED_ADDRESS);
}

}  // namespace
