// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The container and the notebook as the address book lists and the
// configuration window use them.
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeView>
#include <cstring>
#include <string>

#include "platform/win/controls/container.h"
#include "platform/win/controls/notebook.h"
#include "tests/platform/win/win_test_support.h"

namespace {

// The Icon entry heads tree column 0, but a record's values start at Name: value 0 lands in tree
// column 1, Host in 2 and Port in 3. The tests therefore use two numberings, value indexes for
// record text and tree sections for the view.
const ContainerColumn kNameColumns[] = {
    {"Icon", 0, true, true},
    {"Name", 0, false, false},
    {"Host", 150, false, false},
    {"Port", 50, false, false},
};

// Sends a plain left click straight to the view, so the selection has already changed when the
// call returns. Without modifiers the clicked row replaces whatever was selected before.
void ClickRow(QAbstractItemView* view, const QModelIndex& index) {
  // visualRect answers in viewport coordinates, so both events go to the viewport and not to the
  // view around it.
  const QPoint point = view->visualRect(index).center();
  QMouseEvent press(QEvent::MouseButtonPress, point, view->viewport()->mapToGlobal(point),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  // On a release the button is named as the cause but no longer counts as held, hence NoButton in
  // the second place.
  QMouseEvent release(QEvent::MouseButtonRelease, point, view->viewport()->mapToGlobal(point),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(view->viewport(), &press);
  QApplication::sendEvent(view->viewport(), &release);
}

class Lists : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    dialog = Load(kListDialog);
    // The clicks and the focus change in the tests need a window that is on the screen.
    WinShowWindow(dialog, 1);
    names = WinWindowFromID(dialog, kContainer);
    ContainerInsertColumns(names, kNameColumns, 4);
    // The left part ends with tree column 1, the Name column; the split bar test reads and moves
    // that edge.
    ContainerSetSplitColumn(names, 1);
  }
  // The name serves both as the record's caption and as its first value, and the port is the same
  // for each record. The values array lives only for this call, while data is handed back later as
  // the same pointer, so what it points to must outlive its use by the test.
  HRECORD Add(const char* name, const char* host, void* data = nullptr) {
    const PCSZ values[] = {name, host, "6711"};
    return ContainerInsertRecord(names, name, 0, values, 3, data);
  }
  // The column counts values, not tree sections: 0 is the name, 1 the host, 2 the port. For a
  // record that does not exist the query leaves an empty string, so a wrong handle shows up as "".
  std::string Text(HRECORD record, int column) {
    char buffer[64];
    ContainerQueryRecordText(names, record, column, sizeof buffer, buffer);
    return buffer;
  }
  // Handle 0 ends the walk, so an empty container gives an empty vector.
  std::vector<HRECORD> InOrder() {
    std::vector<HRECORD> records;
    for (HRECORD r = ContainerFirstRecord(names); r != 0; r = ContainerNextRecord(names, r))
      records.push_back(r);
    return records;
  }
  std::vector<HRECORD> SelectedInOrder() {
    std::vector<HRECORD> records;
    for (HRECORD r = ContainerFirstSelected(names); r != 0; r = ContainerNextSelected(names, r))
      records.push_back(r);
    return records;
  }
  // Reaches below the container calls to the Qt view itself, for input and for checks of what is
  // drawn. The pointer stays owned by the container's widget.
  QTreeView* Tree() { return WinQueryWidget(names)->findChild<QTreeView*>(); }
  HWND dialog = 0;
  HWND names = 0;
};

TEST_F(Lists, ContainerKeepsRecordsInOrderWithTheirValues) {
  const HRECORD ann = Add("Ann", "pc1");
  const HRECORD bob = Add("Bob", "pc2");
  const HRECORD cy = Add("Cy", "caf\xE9");
  EXPECT_EQ((std::vector<HRECORD>{ann, bob, cy}), InOrder());
  EXPECT_EQ("Ann", Text(ann, 0));
  EXPECT_EQ("pc2", Text(bob, 1));
  // The single byte E9 is é in Latin-1 and not valid UTF-8 by itself; it reads back as the two
  // UTF-8 bytes C3 A9.
  EXPECT_EQ("caf\xC3\xA9", Text(cy, 1));
  EXPECT_EQ("6711", Text(cy, 2));
  EXPECT_TRUE(Tree()->isColumnHidden(0));
  // Section 2 is Host, whose entry in kNameColumns asks for 150.
  EXPECT_EQ(150, Tree()->header()->sectionSize(2));

  const PCSZ changed[] = {"Robert", "pc9", "7000"};
  // New values leave the record's handle and its place in the list as they were.
  EXPECT_TRUE(ContainerSetRecordValues(names, bob, changed, 3));
  EXPECT_EQ((std::vector<HRECORD>{ann, bob, cy}), InOrder());
  EXPECT_EQ("pc9", Text(bob, 1));

  EXPECT_TRUE(ContainerRemoveRecord(names, bob));
  // A removed handle is dead: removing it again fails, and a walk continued from it ends at once
  // instead of going on to cy.
  EXPECT_FALSE(ContainerRemoveRecord(names, bob));
  EXPECT_EQ((std::vector<HRECORD>{ann, cy}), InOrder());
  EXPECT_EQ(0u, ContainerNextRecord(names, bob));
  // The result is the number of records removed, here ann and cy.
  EXPECT_EQ(2, ContainerRemoveAll(names));
  EXPECT_EQ(0u, ContainerFirstRecord(names));
  EXPECT_EQ(0, ContainerQueryRecordCount(names));
}

TEST_F(Lists, SelectionFromTheProgramIsSilentAndFromTheUserNotified) {
  const HRECORD ann = Add("Ann", "pc1");
  const HRECORD bob = Add("Bob", "pc2");
  const HRECORD cy = Add("Cy", "pc3");
  ContainerSelectRecord(names, ann, 1);
  // Selecting from the program adds to the selection, so ann stays selected beside cy.
  ContainerSelectRecord(names, cy, 1);
  EXPECT_EQ((std::vector<HRECORD>{ann, cy}), SelectedInOrder());
  EXPECT_TRUE(Recorded({WM_CONTROL}).empty());

  QTreeView* tree = Tree();
  // Row 1 is Bob. Column 1 is used because column 0 is hidden and has no area to click.
  ClickRow(tree, tree->model()->index(1, 1));
  EXPECT_EQ((std::vector<HRECORD>{bob}), SelectedInOrder());
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(tree, &enter);
  PumpPosted();
  // The click deselects ann and cy and selects bob, yet the owner gets a single CN_EMPHASIS, for
  // bob. Enter then reports the current record with CN_ENTER. WM_COMMAND is recorded as well, so
  // an Enter that also reached the dialog's default button would fail here.
  ExpectSequence(
      {{dialog, WM_CONTROL, kSent, MPFROM2SHORT(kContainer, CN_EMPHASIS), MPFROMLONG(bob)},
       {dialog, WM_CONTROL, kSent, MPFROM2SHORT(kContainer, CN_ENTER), MPFROMLONG(bob)}},
      Recorded({WM_CONTROL, WM_COMMAND}));
}

// What a user's keys and clicks leave selected in a list of three records
// of which none is selected yet (the Names page opened unsorted): the
// current row starts at the first record when the list takes the focus.
struct UserInput {
  // Becomes the suffix of the test's name, so it may hold only letters and digits and must differ
  // between cases.
  const char* what;
  // Qt key codes are positive, which leaves the negative numbers free for clicks: -1 is row 0 and
  // -3 is row 2.
  std::vector<std::pair<int, Qt::KeyboardModifiers>> steps;  // A key, or -1 - row: a click.
  // Row numbers in list order, the order in which SelectedInOrder returns the handles.
  std::vector<int> selected;
};

class ListInput : public Lists, public testing::WithParamInterface<UserInput> {};

TEST_P(ListInput, SelectsAsEveryListDoes) {
  const std::vector<HRECORD> records = {Add("Ann", "pc1"), Add("Bob", "pc2"), Add("Cy", "pc3")};
  QTreeView* tree = Tree();
  WinSetFocus(HWND_DESKTOP, names);
  for (const auto& [step, modifiers] : GetParam().steps) {
    if (step < 0) {
      // Undoes the encoding of the step: -1 - (-3) gives row 2.
      const QModelIndex cell = tree->model()->index(-1 - step, 1);
      const QPoint point = tree->visualRect(cell).center();
      QMouseEvent press(QEvent::MouseButtonPress, point, tree->viewport()->mapToGlobal(point),
                        Qt::LeftButton, Qt::LeftButton, modifiers);
      QMouseEvent release(QEvent::MouseButtonRelease, point, tree->viewport()->mapToGlobal(point),
                          Qt::LeftButton, Qt::NoButton, modifiers);
      QApplication::sendEvent(tree->viewport(), &press);
      QApplication::sendEvent(tree->viewport(), &release);
    } else {
      QKeyEvent key(QEvent::KeyPress, step, modifiers, step == Qt::Key_Space ? " " : "");
      QApplication::sendEvent(tree, &key);
    }
  }
  std::vector<HRECORD> expected;
  for (const int row : GetParam().selected)
    expected.push_back(records[static_cast<std::size_t>(row)]);
  EXPECT_EQ(expected, SelectedInOrder());
  // The current row is drawn where the user sees it: in a shown column.
  EXPECT_FALSE(tree->isColumnHidden(tree->currentIndex().column()));
}

// Ctrl-click traced: the first click selects row 0, Ctrl on row 2 makes it {0, 2}, and Ctrl on row
// 0 again takes that one out, leaving {2}. Shift extends from the row where the selection began,
// so two steps down from row 0 cover all three rows.
INSTANTIATE_TEST_SUITE_P(
    Steps, ListInput,
    testing::Values(
        UserInput{"SpaceSelectsTheFirst", {{Qt::Key_Space, Qt::NoModifier}}, {0}},
        UserInput{"DownSelectsTheNext",
                  {{Qt::Key_Space, Qt::NoModifier}, {Qt::Key_Down, Qt::NoModifier}},
                  {1}},
        UserInput{"ShiftDownExtends",
                  {{Qt::Key_Space, Qt::NoModifier},
                   {Qt::Key_Down, Qt::ShiftModifier},
                   {Qt::Key_Down, Qt::ShiftModifier}},
                  {0, 1, 2}},
        UserInput{"ClickSelectsOne", {{-1, Qt::NoModifier}, {-3, Qt::NoModifier}}, {2}},
        UserInput{"CtrlClickToggles",
                  {{-1, Qt::NoModifier}, {-3, Qt::ControlModifier}, {-1, Qt::ControlModifier}},
                  {2}},
        UserInput{"ShiftClickSpans", {{-1, Qt::NoModifier}, {-3, Qt::ShiftModifier}}, {0, 1, 2}},
        UserInput{"ClickThenUp", {{-2, Qt::NoModifier}, {Qt::Key_Up, Qt::NoModifier}}, {0}}),
    [](const testing::TestParamInfo<UserInput>& info) { return std::string(info.param.what); });

TEST_F(Lists, SortIsStableAndKeepsTheSelection) {
  int keys[] = {3, 1, 3, 2};
  std::vector<HRECORD> records;
  // The loop variable is a reference so that each record gets the address of its array element; a
  // copy would leave the records pointing at a variable that is gone.
  for (int& key : keys)
    records.push_back(Add("n", "h", &key));
  ContainerSelectRecord(names, records[2], 1);
  auto byKey = [](void* a, void* b, void*) {
    return *static_cast<int*>(a) - *static_cast<int*>(b);
  };
  // Keys 3, 1, 3, 2 sort to records 1, 3, 0, 2: the two records with key 3 keep their earlier
  // order, 0 before 2. Record 2 is the selected one, so the check covers a record that moves.
  EXPECT_TRUE(ContainerSortRecords(names, byKey, nullptr));
  EXPECT_EQ((std::vector<HRECORD>{records[1], records[3], records[0], records[2]}), InOrder());
  EXPECT_EQ((std::vector<HRECORD>{records[2]}), SelectedInOrder());
  EXPECT_EQ(&keys[2], ContainerRecordData(names, records[2]));
}

TEST_F(Lists, SplitBarIsThePixelEdgeOfTheLeftPart) {
  Add("A rather long display name", "pc1");
  // Before the program places the bar, its position comes from the container itself.
  EXPECT_GT(ContainerQuerySplitBar(names), 0);
  ContainerSetSplitBar(names, 150);
  EXPECT_EQ(150, ContainerQuerySplitBar(names));
  Add("An even longer display name than the first", "pc2");
  EXPECT_EQ(150, ContainerQuerySplitBar(names)) << "a placed bar stays where it was put";
  // Resizing the section stands in for the drag. The hidden icon column takes no width, so the bar
  // sits at exactly the 90 pixels of column 1.
  Tree()->header()->resizeSection(1, 90);
  EXPECT_EQ(90, ContainerQuerySplitBar(names)) << "dragging the column edge moves the bar";
}

TEST_F(Lists, IconViewShowsCaptionsAndSelects) {
  const HWND pages = WinWindowFromID(dialog, kIconContainer);
  ContainerSetView(pages, ContainerView::Icon);
  const HRECORD user = ContainerInsertRecord(pages, "User", 0, nullptr, 0, nullptr);
  const HRECORD reply = ContainerInsertRecord(pages, "Auto\nReply", 0, nullptr, 0, nullptr);
  char caption[32];
  // Column -1 asks for the caption instead of a value; these records have no values at all. The
  // line break in the caption must survive.
  ContainerQueryRecordText(pages, reply, -1, sizeof caption, caption);
  EXPECT_STREQ("Auto\nReply", caption);
  auto* stack = static_cast<QStackedWidget*>(WinQueryWidget(pages));
  // The container's widget is a stack of views, and the current one must be the icon list after
  // ContainerSetView; the cast gives null for another kind of view.
  auto* icons = qobject_cast<QListView*>(stack->currentWidget());
  ASSERT_NE(nullptr, icons);
  ContainerSelectRecord(pages, reply, 1);
  EXPECT_EQ(reply, ContainerFirstSelected(pages));
  ClickRow(icons, icons->model()->index(0, icons->modelColumn()));
  EXPECT_EQ(user, ContainerFirstSelected(pages));
  EXPECT_EQ(0u, ContainerNextSelected(pages, user));
  // Only the click on User is reported. The selection of Reply by the program left no message, as
  // in the column view.
  ExpectSequence(
      {{dialog, WM_CONTROL, kSent, MPFROM2SHORT(kIconContainer, CN_EMPHASIS), MPFROMLONG(user)}},
      Recorded({WM_CONTROL}));
}

TEST_F(Lists, CallsOnAMissingContainerFailCleanly) {
  // The dialog is a live window but no container, 0xFFFF is no window, and 12345 is no record of a
  // real container: each kind of wrong handle gets a zero result.
  EXPECT_EQ(0u, ContainerInsertRecord(dialog, "x", 0, nullptr, 0, nullptr));
  EXPECT_EQ(0u, ContainerFirstRecord(0xFFFF));
  EXPECT_EQ(0, ContainerQuerySplitBar(0xFFFF));
  // Filled beforehand, so that the empty string below proves that the failed query wrote to the
  // buffer.
  char buffer[4] = "abc";
  EXPECT_EQ(0, ContainerQueryRecordText(names, 12345, 0, sizeof buffer, buffer));
  EXPECT_STREQ("", buffer);
}

class Notebooks : public Lists {
 protected:
  void SetUp() override {
    Lists::SetUp();
    notebook = WinWindowFromID(dialog, kNotebook);
    // Keeps a copy of each page turn, since the structure behind mp2 belongs to the sender. The
    // handler is in place before the pages are inserted, so a turn reported during insertion would
    // show up in the counts of the tests.
    MessageLog::SetHandler([this](HWND, ULONG msg, MPARAM mp1, MPARAM mp2, MRESULT*) {
      if (msg == WM_CONTROL && SHORT2FROMMP(mp1) == BKN_PAGESELECTED) {
        turns.push_back(*static_cast<PAGESELECTNOTIFY*>(PVOIDFROMMP(mp2)));
      }
      return false;
    });
    for (HWND& page : pages) {
      page = WinLoadDlg(dialog, dialog, RecordingProc, 0, kPageDialog, nullptr);
      // BKA_LAST appends, so ids and pages have the same order and ids[n] belongs to pages[n].
      ids.push_back(static_cast<ULONG>(
          WinSendMsg(notebook, BKM_INSERTPAGE, 0,
                     MPFROM2SHORT(BKA_AUTOPAGESIZE | BKA_STATUSTEXTON, BKA_LAST))));
      // The page was loaded as a child of the dialog and moves to the notebook before it is
      // attached to its page.
      WinSetOwner(page, notebook);
      WinSetParent(page, notebook, 0);
      EXPECT_TRUE(
          WinSendMsg(notebook, BKM_SETPAGEWINDOWHWND, MPFROMLONG(ids.back()), MPFROMHWND(page)));
    }
  }
  // The reference page matters only for relative queries such as BKA_NEXT; for the first and the
  // top page the tests pass 0. A result of 0 means that there is no such page.
  ULONG Query(ULONG reference, USHORT which) {
    return static_cast<ULONG>(
        WinSendMsg(notebook, BKM_QUERYPAGEID, MPFROMLONG(reference), MPFROM2SHORT(which, 0)));
  }
  HWND notebook = 0;
  HWND pages[3] = {};
  std::vector<ULONG> ids;
  std::vector<PAGESELECTNOTIFY> turns;
};

TEST_F(Notebooks, PagesAreWalkedInOrderAndHoldTheirWindows) {
  ASSERT_EQ(3u, ids.size());
  std::vector<ULONG> walked;
  for (ULONG id = Query(0, BKA_FIRST); id != 0; id = Query(id, BKA_NEXT))
    walked.push_back(id);
  EXPECT_EQ(ids, walked);
  // Inserting further pages leaves the first one on top, and only the window of the top page is
  // visible.
  EXPECT_EQ(ids[0], Query(0, BKA_TOP));
  EXPECT_EQ(pages[1], WinSendMsg(notebook, BKM_QUERYPAGEWINDOWHWND, MPFROMLONG(ids[1]), 0));
  EXPECT_TRUE(WinIsWindowVisible(pages[0]));
  EXPECT_FALSE(WinIsWindowVisible(pages[1]));
  EXPECT_EQ(0u, WinWindowFromID(HWND_DESKTOP, kPageDialog));
  // The page outlives its window: its id stays in the notebook, but the query for its window now
  // answers 0, as it does for an id that was never given out.
  WinDestroyWindow(pages[1]);
  EXPECT_EQ(0u, WinSendMsg(notebook, BKM_QUERYPAGEWINDOWHWND, MPFROMLONG(ids[1]), 0));
  EXPECT_EQ(0u, WinSendMsg(notebook, BKM_QUERYPAGEWINDOWHWND, MPFROMLONG(999), 0));
}

TEST_F(Notebooks, EveryTurnToAnotherPageIsReported) {
  EXPECT_TRUE(WinSendMsg(notebook, BKM_TURNTOPAGE, MPFROMLONG(ids[2]), 0));
  // Turning to the page already on top succeeds but is no turn, so turns holds two entries: from
  // page 0 to 2, then from 2 to 1 by the arrow button.
  EXPECT_TRUE(WinSendMsg(notebook, BKM_TURNTOPAGE, MPFROMLONG(ids[2]), 0));
  QToolButton* previous = nullptr;
  for (QToolButton* button : WinQueryWidget(notebook)->findChildren<QToolButton*>()) {
    if (button->arrowType() == Qt::LeftArrow)
      previous = button;
  }
  ASSERT_NE(nullptr, previous);
  previous->click();
  ASSERT_EQ(2u, turns.size());
  EXPECT_EQ(ids[0], turns[0].ulPageIdCur);
  EXPECT_EQ(ids[2], turns[0].ulPageIdNew);
  EXPECT_EQ(notebook, turns[0].hwndBook);
  EXPECT_EQ(ids[2], turns[1].ulPageIdCur);
  EXPECT_EQ(ids[1], turns[1].ulPageIdNew);
  EXPECT_TRUE(WinIsWindowVisible(pages[1]));
  EXPECT_FALSE(WinIsWindowVisible(pages[2]));
}

TEST_F(Notebooks, DestroyingTheDialogDestroysItsPagesAfterIt) {
  // Drops what the setup recorded, so that only the destruction is compared.
  MessageLog::Messages().clear();
  WinDestroyWindow(dialog);
  ExpectSequence({{dialog, WM_DESTROY, kSent},
                  {pages[0], WM_DESTROY, kSent},
                  {pages[1], WM_DESTROY, kSent},
                  {pages[2], WM_DESTROY, kSent}},
                 Recorded({WM_DESTROY}));
  for (const HWND page : pages)
    EXPECT_FALSE(WinIsWindow(0, page));
}

}  // namespace
