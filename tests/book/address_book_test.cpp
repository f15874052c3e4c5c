// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The address book in a window's list: loading, the name forms, sorting,
// the lookup by host with its debug lines, saving, the entries' texts in the
// window's heap, and the calls the two windows make on it.
#include "book/address_book.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QHeaderView>
#include <QTreeView>
#include <QWidget>
#include <iterator>
#include <string>
#include <vector>

#include "platform/win/pmwin.h"
#include "platform/win/test_seams.h"
#include "settings/name_store.h"
#include "settings/profile.h"
#include "settings/settings.h"
#include "tests/support/names_by_key/names_by_key.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr ULONG BOOK_DIALOG = 300;
constexpr ULONG NAME_LIST = 1005;
const char* const PROFILE = "Jotnet2.INI";
const char* const DEBUG_LOG = "JOTNET2.DBG";

const ControlTemplate BOOK_CONTROLS[] = {
    {NAME_LIST, WC_CONTAINER, "", WS_VISIBLE | WS_TABSTOP | CCS_EXTENDSEL | CCS_READONLY, 26, 70,
     221, 50, "8.Helv"},
};
const DialogTemplate BOOK_DIALOGS[] = {
    {BOOK_DIALOG, "Book", FCF_TITLEBAR | FCF_SYSMENU | FCF_BORDER, 256, 130, nullptr, BOOK_CONTROLS,
     static_cast<int>(std::size(BOOK_CONTROLS))},
};

// Answers for the one dialog these tests load and gives null for any other dialog, menu, string or
// help table.
void RegisterBookResources() {
  WinRegisterResources(ResourceSet{
      [](ULONG id) -> const DialogTemplate* { return id == BOOK_DIALOG ? BOOK_DIALOGS : nullptr; },
      [](ULONG) -> const MenuTemplate* { return nullptr; },
      [](ULONG) -> const char* { return nullptr; },
      [](ULONG) -> const HelpTable* { return nullptr; },
  });
}

// What a row of the list shows: the "Name", "Host" and "Port" columns.
struct Shown {
  std::string name;
  std::string host;
  std::string port;
  // Lets whole rows and vectors of rows be compared in one EXPECT_EQ.
  bool operator==(const Shown&) const = default;
};

// Makes a failed comparison readable: a row prints as {Ann|pc1|6711}.
std::ostream& operator<<(std::ostream& out, const Shown& shown) {
  return out << '{' << shown.name << '|' << shown.host << '|' << shown.port << '}';
}

// The settings as the profile spells them, in the order sort, last name first, Default6711. {"No",
// "Yes", "Yes"} thus means file order, last name first and port 6711 for all.
struct BookSettings {
  const char* sort;
  const char* lastNameFirst;
  const char* default6711;
};

constexpr BookSettings SORTED = {"Yes", "No", "Yes"};
constexpr BookSettings FILE_ORDER = {"No", "No", "Yes"};

// Builds a numbered key: "Name" and 7 give "Name0007". The buffer of 16 leaves room for the
// four-letter families used here, the four digits and the closing zero.
std::string Numbered(const char* family, int number) {
  char key[16];
  std::snprintf(key, sizeof key, "%s%04d", family, number);
  return key;
}

// A names section of count entries, P1 at h1, P2 at h2 and so on, without ports and without a
// NameCount.
std::string NamesFile(int count) {
  std::string text = "[Jotnet/2_Names]\n";
  for (int n = 1; n <= count; ++n) {
    text += "  " + Numbered("Name", n) + "=P" + std::to_string(n) + "\n";
    text += "  " + Numbered("Host", n) + "=h" + std::to_string(n) + "\n";
  }
  return text + "\n";
}

// Gives each test a dialog whose list control is bound to a fresh heap, and a folder that holds
// the profile and the debug log. The log is switched on because several tests compare its lines.
// The destructor closes the list while the dialog still exists, since the rows live in the
// dialog's control.
class AddressBookTest : public testing::Test {
 protected:
  AddressBookTest() {
    ClearAllSettings();
    SetSettingValue(SET_DEBUG_LOG, "Yes");
    Use(FILE_ORDER);
    RegisterBookResources();
    dialog_ = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, WinDefDlgProc, 0, BOOK_DIALOG, nullptr);
    WinShowWindow(dialog_, 1);
    // The heap is made before the list is bound, the order that the tests repeat whenever they
    // start a list anew.
    EXPECT_EQ(CreateNameHeap(&list_), NO_ERROR);
    BindNameList(&list_, dialog_, NAME_LIST);
    EXPECT_TRUE(SetUpNameColumns(list_, 150, 50));
  }
  ~AddressBookTest() override {
    CloseNameList(&list_);
    WinDestroyWindow(dialog_);
    ClearAllSettings();
  }

  static void Use(const BookSettings& settings) {
    SetSettingValue(SET_SORT_NAME_LIST, settings.sort);
    SetSettingValue(SET_LAST_NAME_FIRST, settings.lastNameFirst);
    SetSettingValue(SET_DEFAULT_6711, settings.default6711);
  }

  // Replaces the whole profile and loads it. It does not empty the list first; a test that loads
  // more than once closes the list and makes it again in between.
  void Load(const std::string& file) {
    dir_.WriteFile(PROFILE, file);
    LoadNameList(&list_);
  }

  std::string Column(const NameEntry* entry, int column) const {
    // Roomy enough for the longest text a test expects back, a host of 511 bytes.
    char text[1024];
    ContainerQueryRecordText(list_.container, entry->record, column, sizeof text, text);
    return text;
  }

  // The rows in list order as the list control shows them; each must also
  // be what its entry holds.
  std::vector<Shown> Rows() const {
    std::vector<Shown> rows;
    for (const NameEntry* entry = FirstNameEntry(list_); entry != nullptr;
         entry = NextNameEntry(list_, entry)) {
      rows.push_back({Column(entry, 0), Column(entry, 1), Column(entry, 2)});
      EXPECT_EQ(rows.back(),
                (Shown{entry->displayName.Text(), entry->host.Text(), entry->port.Text()}));
    }
    return rows;
  }

  std::vector<std::string> SelectedNames() const {
    std::vector<std::string> names;
    // The selection is walked in list order, not in the order in which entries were selected.
    for (const NameEntry* entry = FirstSelectedNameEntry(list_); entry != nullptr;
         entry = NextSelectedNameEntry(list_, entry)) {
      names.push_back(entry->displayName.Text());
    }
    return names;
  }

  // The debug log's texts without their time stamps.
  std::vector<std::string> DebugTexts() const {
    std::vector<std::string> texts;
    const std::string log = dir_.ReadFile(DEBUG_LOG);
    // Each line begins with 12 characters of time stamp and must end in "\r\n". A line of 20
    // characters at 0 yields the 8 from 12 on, and the next one starts at 22.
    for (std::size_t start = 0; start < log.size();) {
      const std::size_t end = log.find("\r\n", start);
      texts.push_back(log.substr(start + 12, end - start - 12));
      start = end + 2;
    }
    return texts;
  }

  std::string Profile() const { return dir_.ReadFile(PROFILE); }

  TempDir dir_;
  HWND dialog_ = 0;
  NameList list_;
};

struct LoadCase {
  const char* name;
  BookSettings settings;
  std::string file;
  std::vector<Shown> rows;
  std::vector<std::string> selected;
};

TEST_F(AddressBookTest, LoadShowsTheEntriesAsTheSettingsSay) {
  // Mixed case, and neither sorted nor reversed, so that file order, byte order and an order blind
  // to case each give a different list.
  const std::string zedAdamsBob =
      "[Jotnet/2_Names]\n  Name0001=Zed\n  Host0001=z\n  Name0002=adams\n  Host0002=a\n"
      "  Name0003=Bob\n  Host0003=b\n\n";
  // In the first case Name0003 is absent, so D is not reached, while B without a host is shown
  // with an empty one. Sorting goes by bytes: "Zed" comes before "adams", as 'Z' is 0x5A and 'a'
  // is 0x61. The three Lees keep hosts 3, 2, 1, which a sort that also compared hosts would turn
  // round. The port 123456789 is cut to seven characters. "John " is split at its last blank,
  // which leaves an empty last name and so ", John".
  const LoadCase cases[] = {
      {"a gap ends the list",
       FILE_ORDER,
       "[Jotnet/2_Names]\n  Name0001=A\n  Host0001=a\n  Name0002=B\n  Name0004=D\n\n",
       {{"A", "a", "6711"}, {"B", "", "6711"}},
       {}},
      {"sorted: upper case first, the first entry selected",
       SORTED,
       zedAdamsBob,
       {{"Bob", "b", "6711"}, {"Zed", "z", "6711"}, {"adams", "a", "6711"}},
       {"Bob"}},
      {"unsorted: file order, nothing selected",
       FILE_ORDER,
       zedAdamsBob,
       {{"Zed", "z", "6711"}, {"adams", "a", "6711"}, {"Bob", "b", "6711"}},
       {}},
      {"equal names keep their file order",
       SORTED,
       "[Jotnet/2_Names]\n  Name0001=Lee\n  Host0001=3\n  Name0002=Ann\n  Host0002=1\n"
       "  Name0003=Lee\n  Host0003=2\n  Name0004=Lee\n  Host0004=1\n\n",
       {{"Ann", "1", "6711"}, {"Lee", "3", "6711"}, {"Lee", "2", "6711"}, {"Lee", "1", "6711"}},
       {"Ann"}},
      {"Default6711 on: every port 6711 whatever the file says",
       {"No", "No", "Yes"},
       "[Jotnet/2_Names]\n  Name0001=A\n  Port0001=7000\n  Name0002=B\n\n",
       {{"A", "", "6711"}, {"B", "", "6711"}},
       {}},
      {"Default6711 off: the stored ports, 6711 where none is stored",
       {"No", "No", "No"},
       "[Jotnet/2_Names]\n  Name0001=A\n  Port0001=7000\n  Name0002=B\n"
       "  Port0003=123456789\n  Name0003=C\n\n",
       {{"A", "", "7000"}, {"B", "", "6711"}, {"C", "", "1234567"}},
       {}},
      {"last name first",
       {"No", "Yes", "Yes"},
       "[Jotnet/2_Names]\n  Name0001=John Quincy Adams\n  Name0002=Cher\n  Name0003=John \n\n",
       {{"Adams, John Quincy", "", "6711"}, {"Cher", "", "6711"}, {", John", "", "6711"}},
       {}},
      {"no section", FILE_ORDER, "[Jotnet/2]\n  Beep=No\n\n", {}, {}},
  };
  for (const LoadCase& test : cases) {
    SCOPED_TRACE(test.name);
    // Closing empties the control and drops the heap, so that no row or selection of the case
    // before is counted in this one.
    CloseNameList(&list_);
    CreateNameHeap(&list_);
    BindNameList(&list_, dialog_, NAME_LIST);
    Use(test.settings);
    Load(test.file);
    EXPECT_EQ(Rows(), test.rows);
    // With sorting on, loading selects the first row; in file order it selects none.
    EXPECT_EQ(SelectedNames(), test.selected);
  }
}

struct SaveCase {
  const char* name;
  BookSettings settings;
  std::string before;
  std::string after;
};

// Each case loads the file, saves the list as loaded and expects the bytes.
TEST_F(AddressBookTest, SaveRenumbersInListOrderAsTheSettingsSay) {
  // The gap case turns NameCount=3 into 2, because D at number 4 was never loaded and its keys go
  // with it. In the sorted case Bob takes number 1 and gets the port 6711 written out, though the
  // file stored none for him. The case with [Z] shows that the section is written anew at the end
  // of the file. The byte \xE9 alone is not valid UTF-8 and must come back unchanged.
  const SaveCase cases[] = {
      {"the entry beyond a gap vanishes", FILE_ORDER,
       "[Jotnet/2]\n  Beep=No\n\n[Jotnet/2_Names]\n  Name0001=A\n  Host0001=a\n  Name0002=B\n"
       "  Name0004=D\n  Host0004=d\n  NameCount=3\n\n",
       "[Jotnet/2]\n  Beep=No\n\n[Jotnet/2_Names]\n  Name0001=A\n  Host0001=a\n  Name0002=B\n"
       "  NameCount=2\n\n"},
      {"sorted order is stored, with ports while Default6711 is off",
       {"Yes", "No", "No"},
       "[Jotnet/2_Names]\n  Name0001=Zed\n  Port0001=1\n  Name0002=Bob\n  Host0002=b\n\n",
       "[Jotnet/2_Names]\n  Name0001=Bob\n  Host0001=b\n  Port0001=6711\n  Name0002=Zed\n"
       "  Port0002=1\n  NameCount=2\n\n"},
      {"no ports while Default6711 is on", FILE_ORDER,
       "[Jotnet/2_Names]\n  Name0001=A\n  Port0001=7000\n\n[Z]\n",
       "[Z]\n[Jotnet/2_Names]\n  Name0001=A\n  NameCount=1\n\n"},
      {"last name first is stored first name first",
       {"No", "Yes", "Yes"},
       "[Jotnet/2_Names]\n  Name0001=John Quincy Adams\n  Name0002=Cher\n\n",
       "[Jotnet/2_Names]\n  Name0001=John Quincy Adams\n  Name0002=Cher\n  NameCount=2\n\n"},
      {"bytes are stored as they were read", FILE_ORDER, "[Jotnet/2_Names]\n  Name0001=caf\xE9\n\n",
       "[Jotnet/2_Names]\n  Name0001=caf\xE9\n  NameCount=1\n\n"},
  };
  for (const SaveCase& test : cases) {
    SCOPED_TRACE(test.name);
    CloseNameList(&list_);
    CreateNameHeap(&list_);
    BindNameList(&list_, dialog_, NAME_LIST);
    Use(test.settings);
    Load(test.before);
    // The flag tells the save which form the names in the list have. "Adams, John Quincy" has to
    // be turned back into "John Quincy Adams" before it is stored.
    EXPECT_EQ(SaveNameList(list_, ValueIsOn(test.settings.lastNameFirst)), PROFILE_FOUND);
    EXPECT_EQ(Profile(), test.after);
  }
}

TEST_F(AddressBookTest, AnEmptyListSavedLeavesASectionOfNameCountZero) {
  // The file is written but not loaded, so the list is empty and saving it drops the entry A.
  dir_.WriteFile(PROFILE, "[Jotnet/2_Names]\n  Name0001=A\n  Host0001=a\n\n[Jotnet/2]\n");
  EXPECT_EQ(SaveNameList(list_, false), PROFILE_FOUND);
  EXPECT_EQ(Profile(), "[Jotnet/2]\n[Jotnet/2_Names]\n  NameCount=0\n\n");
}

TEST_F(AddressBookTest, FullFileLoads1499AndTheNextSaveWrites1499) {
  // 1600 entries are offered, more than the 1499 a list takes; the rest is left out without an
  // error.
  Load(NamesFile(1600));
  ASSERT_EQ(Rows().size(), 1499u);
  EXPECT_EQ(SaveNameList(list_, false), PROFILE_FOUND);
  const std::string saved = Profile();
  // The count directly behind the last host shows that nothing was written between them.
  EXPECT_NE(saved.find("  Name1499=P1499\n  Host1499=h1499\n  NameCount=1499\n\n"),
            std::string::npos);
  EXPECT_EQ(saved.find("Name1500"), std::string::npos);
  EXPECT_EQ(ReadStoredNames(true).size(), 1499u);
}

// An empty name is stored as one blank: the reader of every version finds
// the key, so neither the entry nor those after it are lost.
TEST_F(AddressBookTest, AnEmptyNameSurvivesSaveAndLoadAndHidesNothing) {
  for (const char* lastNameFirst : {"No", "Yes"}) {
    SCOPED_TRACE(lastNameFirst);
    // File order and no stored ports, so that the expected file is the same for both name forms.
    Use({"No", lastNameFirst, "Yes"});
    CloseNameList(&list_);
    CreateNameHeap(&list_);
    BindNameList(&list_, dialog_, NAME_LIST);
    InsertNameEntry(&list_, "", "pc1", "6711");
    InsertNameEntry(&list_, "Bob Lee", "pc2", "6711");
    ASSERT_EQ(SaveNameList(list_, ValueIsOn(lastNameFirst)), PROFILE_FOUND);
    EXPECT_EQ(Profile(),
              "[Jotnet/2_Names]\n  Name0001= \n  Host0001=pc1\n  Name0002=Bob Lee\n"
              "  Host0002=pc2\n  NameCount=2\n\n");
    // A second reader, which looks the entries up by key, must find both as well.
    EXPECT_EQ(ReadStoredNamesByKey(false).size(), 2u);
    CloseNameList(&list_);
    CreateNameHeap(&list_);
    BindNameList(&list_, dialog_, NAME_LIST);
    LoadNameList(&list_);
    // The name is stored as "Bob Lee" in both rounds; only the list shows it turned round.
    const std::string bob = ValueIsOn(lastNameFirst) ? "Lee, Bob" : "Bob Lee";
    EXPECT_EQ(Rows(), (std::vector<Shown>{{"", "pc1", "6711"}, {bob, "pc2", "6711"}}));
  }
}

TEST_F(AddressBookTest, TextsWithLineEndsAreStoredWithBlanks) {
  // Default6711 is off, so the port is stored and its line end is tested too.
  Use({"No", "No", "No"});
  InsertNameEntry(&list_, "Ann\rLee", "pc1\n", "\r");
  ASSERT_EQ(SaveNameList(list_, false), PROFILE_FOUND);
  // Each line end becomes one blank, even where it is the whole text, as in the port. Left as it
  // was, it would break the entry's line in two.
  EXPECT_EQ(Profile(),
            "[Jotnet/2_Names]\n  Name0001=Ann Lee\n  Host0001=pc1 \n  Port0001= \n"
            "  NameCount=1\n\n");
}

TEST_F(AddressBookTest, LongTextsAreCutToTheirFieldsAtACharacter) {
  // The two bytes of the last character would be numbers 255 and 256. The field holds 255, so the
  // cut goes back to 254 instead of keeping half a character.
  const std::string name = std::string(254, 'n') + "\xC3\xA9" + "tail";
  InsertNameEntry(&list_, name.c_str(), std::string(600, 'h').c_str(), "123456789");
  Use({"No", "Yes", "Yes"});
  InsertNameEntry(&list_, (std::string(300, 'x') + " Lee").c_str(), "h", "1");
  const std::vector<Shown> rows = Rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (Shown{std::string(254, 'n'), std::string(511, 'h'), "1234567"}));
  // The name is turned round before it is cut: "Lee, " takes 5 bytes and 250 of the 300 x fill the
  // field of 255. Cutting first would have lost "Lee".
  EXPECT_EQ(rows[1].name, "Lee, " + std::string(250, 'x'));
}

TEST_F(AddressBookTest, FindEntryByHostMatchesExactBytesAndLogsEachEntryPassed) {
  // The three hosts differ only in case or in a blank at the end, so a comparison that folds or
  // trims would stop at the wrong entry.
  const NameEntry* upper = InsertNameEntry(&list_, "A", "Host1", "6711");
  const NameEntry* blank = InsertNameEntry(&list_, "B", "host1 ", "6711");
  const NameEntry* exact = InsertNameEntry(&list_, "C", "host1", "6711");
  EXPECT_EQ(FindEntryByHost(list_, "host1"), exact);
  EXPECT_EQ(FindEntryByHost(list_, "Host1"), upper);
  EXPECT_EQ(FindEntryByHost(list_, "HOST1"), nullptr);
  // The log pads the entry's host on the left and the host looked for on the right, each to 100
  // characters. Both helpers need a text no longer than that.
  auto padLeft = [](const std::string& text) { return std::string(100 - text.size(), ' ') + text; };
  auto padRight = [](const std::string& text) {
    return text + std::string(100 - text.size(), ' ');
  };
  // The log shows the record of the following entry in hexadecimal, and 0 after the last.
  auto next = [](const NameEntry* entry) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(entry ? entry->record : 0));
    return std::string(hex);
  };
  // An entry that matches is not logged. The first search passes two entries, the second matches
  // at once and leaves only its heading, and the third passes all three.
  const std::vector<std::string> expected = {
      "Checking Host for duplicate [" + padRight("host1") + "]",
      "pRecord [" + padLeft("Host1") + "] Next->" + next(blank),
      "pRecord [" + padLeft("host1 ") + "] Next->" + next(exact),
      "Checking Host for duplicate [" + padRight("Host1") + "]",
      "Checking Host for duplicate [" + padRight("HOST1") + "]",
      "pRecord [" + padLeft("Host1") + "] Next->" + next(blank),
      "pRecord [" + padLeft("host1 ") + "] Next->" + next(exact),
      "pRecord [" + padLeft("host1") + "] Next->0",
  };
  EXPECT_EQ(DebugTexts(), expected);
}

TEST_F(AddressBookTest, AHostLongerThanTheFieldIsLoggedCut) {
  const std::string host(150, 'h');
  InsertNameEntry(&list_, "A", host.c_str(), "6711");
  // The hosts differ only in the 151st byte. The comparison uses them whole, so none matches,
  // although both log lines show the same 100 characters.
  EXPECT_EQ(FindEntryByHost(list_, (host + "x").c_str()), nullptr);
  EXPECT_EQ(DebugTexts(),
            (std::vector<std::string>{"Checking Host for duplicate [" + std::string(100, 'h') + "]",
                                      "pRecord [" + std::string(100, 'h') + "] Next->0"}));
}

// A heap that runs out leaves entries without some texts: they show as
// empty, and a list holding one is not saved, so the file keeps its book.
TEST_F(AddressBookTest, EntriesWithoutTextsAreShownEmptyAndNeverSaved) {
  // Swaps the fixture's heap for one of 64 bytes before any text is stored. The first entry fits
  // with all its texts, the second only with its name.
  SubHeapDestroy(list_.heap);
  ASSERT_EQ(SubHeapCreate(64, &list_.heap), NO_ERROR);
  const std::string before =
      "[Jotnet/2_Names]\n  Name0001=Ann\n  Host0001=pc1\n  Name0002=Bob\n  Host0002=pc2\n\n";
  Load(before);
  const std::vector<Shown> rows = Rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (Shown{"Ann", "pc1", "6711"}));
  EXPECT_EQ(rows[1], (Shown{"Bob", "", ""}));
  EXPECT_FALSE(FirstNameEntry(list_)->port.Missing());
  // An absent text is shown like an empty one; Missing() is what tells them apart and what keeps
  // the list from being saved.
  EXPECT_TRUE(NextNameEntry(list_, FirstNameEntry(list_))->host.Missing());
  EXPECT_EQ(SaveNameList(list_, false), PROFILE_NO_FILE);
  EXPECT_EQ(Profile(), before);
  // Only the last line is compared, as loading may have logged lines of its own.
  EXPECT_EQ(DebugTexts().back(), "Names not saved: an entry has no text");
}

TEST_F(AddressBookTest, AHeapThatCannotBeMadeIsLoggedAndTheListHasNoTexts) {
  CloseNameList(&list_);
  // A size of 0 makes the heap fail, and the list must then hold no heap.
  EXPECT_NE(CreateNameHeap(&list_, 0), NO_ERROR);
  EXPECT_EQ(list_.heap, nullptr);
  EXPECT_EQ(DebugTexts(), (std::vector<std::string>{"Error allocating memory RC=87"}));
  BindNameList(&list_, dialog_, NAME_LIST);
  Load("[Jotnet/2_Names]\n  Name0001=Ann\n  Host0001=pc1\n\n");
  // The entry still gets its row, but without a heap not even the port has a text.
  EXPECT_EQ(Rows(), (std::vector<Shown>{{"", "", ""}}));
  // A missing host compares as empty, so a search for "" finds the entry.
  EXPECT_EQ(FindEntryByHost(list_, ""), FirstNameEntry(list_));
  EXPECT_EQ(SaveNameList(list_, false), PROFILE_NO_FILE);
}

// What the Names page does on Modify and Delete, and the Send Note window
// on Send: change texts in place, remove entries, walk the selection.
TEST_F(AddressBookTest, EntriesChangeInPlaceAreRemovedAndWalkedBySelection) {
  Use({"Yes", "Yes", "No"});
  NameEntry* ann = InsertNameEntry(&list_, "Ann Lee", "pc1", "6711");
  NameEntry* bob = InsertNameEntry(&list_, "Bob", "pc2", "6711");
  NameEntry* cy = InsertNameEntry(&list_, "Cy", "pc3", "6711");
  // The entry keeps its pointer and its record. The new host is longer than the old one, so its
  // text cannot simply be written over it.
  ASSERT_TRUE(ChangeNameEntry(&list_, ann, "Zoe Ames", "a-much-longer-host", "7"));
  EXPECT_EQ(Rows(), (std::vector<Shown>{{"Ames, Zoe", "a-much-longer-host", "7"},
                                        {"Bob", "pc2", "6711"},
                                        {"Cy", "pc3", "6711"}}));
  // Selected last row first, to show that the walk follows the list.
  SelectNameEntry(list_, cy, true);
  SelectNameEntry(list_, ann, true);
  EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"Ames, Zoe", "Cy"}));
  EXPECT_EQ(NameEntryOfRecord(list_, bob->record), bob);
  EXPECT_EQ(NameEntryOfRecord(list_, 0), nullptr);
  // The handle is copied out first because bob must not be read once it has been removed.
  const HRECORD removed = bob->record;
  RemoveNameEntry(&list_, bob);
  EXPECT_EQ(NameEntryOfRecord(list_, removed), nullptr);
  EXPECT_EQ(Rows().size(), 2u);
  SortNameEntries(&list_);
  EXPECT_EQ(Rows().front().name, "Ames, Zoe");
  EXPECT_EQ(ContainerQueryRecordCount(list_.container), 2);
  // The fixture's destructor closes the list once more, so closing has to work on a list already
  // closed.
  CloseNameList(&list_);
  EXPECT_EQ(list_.heap, nullptr);
  EXPECT_EQ(list_.container, 0u);
  // The list no longer knows its control, so it is fetched from the dialog, where it remains with
  // no rows.
  EXPECT_EQ(ContainerQueryRecordCount(WinWindowFromID(dialog_, NAME_LIST)), 0);
}

TEST_F(AddressBookTest, ColumnsAndSplitBarAsTheWindowsSetThem) {
  // The cells examined below need a row to exist.
  InsertNameEntry(&list_, "Ann", "pc1", "6711");
  auto* tree = WinQueryWidget(list_.container)->findChild<QTreeView*>();
  ASSERT_NE(tree, nullptr);
  QAbstractItemModel* model = tree->model();
  // The model counts the hidden icon column as 0 and Name as 1, whereas Column() in the fixture
  // counts Name as 0.
  const char* const titles[] = {"Icon", "Name", "Host", "Port"};
  for (int column = 0; column < 4; ++column) {
    EXPECT_EQ(model->headerData(column, Qt::Horizontal).toString().toStdString(), titles[column]);
    EXPECT_EQ(tree->isColumnHidden(column), column == 0) << titles[column];
    const QModelIndex cell = model->index(0, column);
    EXPECT_FALSE(model->flags(cell) & Qt::ItemIsEditable) << titles[column];
    if (column > 0) {
      // Only the horizontal part is compared; the vertical alignment is left open.
      EXPECT_EQ(model->data(cell, Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask,
                Qt::AlignLeft)
          << titles[column];
    }
  }
  // The widths are those the fixture gave to SetUpNameColumns, 150 for the host and 50 for the
  // port.
  EXPECT_EQ(tree->header()->sectionSize(2), 150);
  EXPECT_EQ(tree->header()->sectionSize(3), 50);
  EXPECT_EQ(tree->selectionMode(), QAbstractItemView::ExtendedSelection);

  SWP place;
  ASSERT_TRUE(WinQueryWindowPos(list_.container, &place));
  // A position of -1 means that none is given, and the percentage of the list's width applies: a
  // width of 400 would put the bar at 160. With 88 given, the 50 percent is ignored.
  PlaceNameSplitBar(list_, -1, 40);
  EXPECT_EQ(QueryNameSplitBar(list_), place.cx * 40 / 100);
  PlaceNameSplitBar(list_, 88, 50);
  EXPECT_EQ(QueryNameSplitBar(list_), 88);
}

}  // namespace
