// The Names page marks each entry online or not seen as the Send Note
// window does, and an entry added or changed gets its mark at once.
#include <gtest/gtest.h>

#include "book/presence/presence.h"
#include "config/config_pages.h"
#include "platform/desktop/discovery_seams.h"
#include "platform/win/controls/container.h"
#include "platform/win/test_seams.h"
#include "settings/profile.h"
#include "tests/config/config_fixture.h"

namespace {

using config_test::ConfigTest;

FoundService Copy(const char* name, const char* address) {
  return {
      name, "", address, static_cast<USHORT>(ListenPort.load()), {std::string("MyName=") + name}};
}

class NamesPagePresence : public ConfigTest {
 protected:
  void SetUp() override {
    ConfigTest::SetUp();
    PretendServicesFound(&found_);
  }
  void TearDown() override {
    ConfigTest::TearDown();
    // The pointer to found_ is taken back before the fixture, and the vector with it, is
    // destroyed.
    PretendServicesFound(nullptr);
  }

  // Name and mark of every entry in list order.
  std::vector<std::string> Marks() const {
    const HWND list = WinWindowFromID(page_, NAMES_LIST);
    std::vector<std::string> marks;
    for (HRECORD r = ContainerFirstRecord(list); r != 0; r = ContainerNextRecord(list, r)) {
      char name[64] = {};
      char mark[32] = {};
      ContainerQueryRecordText(list, r, 0, sizeof name, name);
      ContainerQueryRecordText(list, r, 3, sizeof mark, mark);
      marks.push_back(std::string(name) + ": " + mark);
    }
    return marks;
  }

  HWND page_ = 0;
  std::vector<FoundService> found_;
};

TEST_F(NamesPagePresence, EntriesAddedAndChangedAreMarkedAtOnce) {
  NamesWrite("Name0001", "Ann");
  NamesWrite("Host0001", "10.0.0.1");
  Start({{SET_SORT_NAME_LIST, "Yes"}, {SET_LAST_NAME_FIRST, "No"}, {SET_REVERSE_LOOKUP, "No"}});
  OpenConfig();
  page_ = Page(DLG_NAMES_PAGE);
  ASSERT_NE(page_, 0u);
  EXPECT_EQ(Marks(), (std::vector<std::string>{"Ann: not seen"}));

  found_ = {Copy("Ann", "10.0.0.1"), Copy("Bob", "10.0.0.2")};
  TellServicesChanged();
  // The notice need not be handled at once, so messages are pumped until the mark changes.
  EXPECT_TRUE(shell_test::PumpUntil([&] { return Marks()[0] == "Ann: online"; }));

  WinSetDlgItemText(page_, NAMES_NAME, "Bob");
  WinSetDlgItemText(page_, NAMES_HOST, "10.0.0.2");
  // No notice follows this Add: Bob's mark has to be there when the sent command returns.
  WinSendMsg(page_, WM_COMMAND, MPFROMSHORT(NAMES_ADD), MPVOID);
  EXPECT_EQ(Marks(), (std::vector<std::string>{"Ann: online", "Bob: online"}));

  // Ann's entry moved to a host where no copy is announced.
  const HWND list = WinWindowFromID(page_, NAMES_LIST);
  // Stands for a double click on Ann, since Modify needs a picked entry.
  WinSendMsg(page_, WM_CONTROL, MPFROM2SHORT(NAMES_LIST, CN_ENTER),
             MPFROMLONG(ContainerFirstRecord(list)));
  WinSetDlgItemText(page_, NAMES_HOST, "10.0.0.9");
  WinSendMsg(page_, WM_COMMAND, MPFROMSHORT(NAMES_MODIFY), MPVOID);
  EXPECT_EQ(Marks(), (std::vector<std::string>{"Ann: not seen", "Bob: online"}));
}

}  // namespace
