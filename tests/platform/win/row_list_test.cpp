// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The row list, whose rows the program keeps, and the two things a window
// over it needs from the layer: an entry field that tells each edit of the
// user's, and a sizeable frame that tells its new size.
#include "platform/win/controls/row_list.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <string>
#include <vector>

#include "tests/platform/win/win_test_support.h"

namespace {

// The tests fill a two-column row list in a loaded dialog, then act on it through the RowList
// calls or as a user would through its Qt widget. What comes back is read from the view's model,
// its accessibility interface and the recorded messages. The cell texts live in one static vector
// that the list reads through a callback, so a test that changes the vector must tell the list of
// the new rows separately.
const RowListColumn kColumns[] = {{"Who", 10}, {"Note", 0}};

// The cells lie row after row, two to a row. They are static so that the plain callback below can
// reach them, and keep their contents between tests until SetUp refills them.
std::vector<std::string>& Cells() {
  static std::vector<std::string> cells;
  return cells;
}

std::string_view CellOf(void*, LONG row, int column) {
  // Row 1, column 1 is entry 1 * 2 + 1 = 3. The factor 2 must match the column count given to
  // RowListSetColumns. A negative row turns into a huge index and fails the bounds check.
  const std::size_t at = static_cast<std::size_t>(row) * 2 + static_cast<std::size_t>(column);
  // The view points into the stored string, so it holds only until the vector changes.
  return at < Cells().size() ? std::string_view(Cells()[at]) : std::string_view();
}

class RowListTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Cells() = {"Ann", "first", "B\tob", "caf\xE9", "Cy", "third"};
    dialog = Load(kRowDialog);
    WinShowWindow(dialog, 1);
    rows = WinWindowFromID(dialog, kRows);
    ASSERT_TRUE(RowListSetColumns(rows, kColumns, 2));
    ASSERT_TRUE(RowListSetSource(rows, CellOf, nullptr));
    ASSERT_TRUE(RowListSetRowCount(rows, 3));
    // Comes last, so that messages from loading, showing and filling don't count in a test that
    // expects none.
    MessageLog::Reset();
  }
  QAbstractItemView* View() { return qobject_cast<QAbstractItemView*>(WinQueryWidget(rows)); }
  // Goes through the model, so it gives the text after the list's conversion, encoded as UTF-8.
  std::string Shown(int row, int column) {
    return View()->model()->index(row, column).data().toString().toStdString();
  }
  std::vector<RecordedMessage> Notifications() { return Recorded({WM_CONTROL}); }
  HWND dialog = 0;
  HWND rows = 0;
};

TEST_F(RowListTest, AsksForTheCellsItShowsAsPlainOneLineText) {
  ASSERT_NE(View(), nullptr);
  EXPECT_EQ(RowListQueryRowCount(rows), 3);
  EXPECT_EQ(Shown(0, 0), "Ann");
  EXPECT_EQ(Shown(1, 0), "B ob") << "a control character shows as a blank";
  EXPECT_EQ(Shown(1, 1), "caf\xC3\xA9") << "bytes that are not UTF-8 are Latin-1";
  EXPECT_EQ(View()->model()->headerData(1, Qt::Horizontal).toString().toStdString(), "Note");
}

// A screen reader reads a row's cells one after the other: the first as it
// shows, each other under its column's title, the last with the row's place
// and, unless it is the chosen row, "not selected"; the place follows rows
// inserted above.
TEST_F(RowListTest, AScreenReaderReadsEachCellUnderItsTitleWithTheRowsPlace) {
  ASSERT_TRUE(RowListSelectRow(rows, 1));
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(View());
  ASSERT_NE(list, nullptr);
  ASSERT_NE(list->tableInterface(), nullptr);
  auto reads = [&](int row, int column) {
    QAccessibleInterface* cell = list->tableInterface()->cellAt(row, column);
    return cell != nullptr ? cell->text(QAccessible::Name).toStdString() : std::string("(none)");
  };
  const struct {
    int row;
    int column;
    const char* name;
  } cases[] = {
      {1, 0, "B ob"},
      {1, 1, "Note caf\xC3\xA9, row 2 of 3"},
      {0, 0, "Ann"},
      {0, 1, "Note first, row 1 of 3, not selected"},
  };
  for (const auto& expected : cases) {
    EXPECT_EQ(reads(expected.row, expected.column), expected.name)
        << "row " << expected.row << ", column " << expected.column;
  }
  // The program's cells stay where they are; the chosen row moved down.
  ASSERT_TRUE(RowListInsertRows(rows, 0, 1));
  // The vector is unchanged, so row 1 still reads entry 3, but the selection has moved from row 1
  // to row 2.
  EXPECT_EQ(reads(1, 1), "Note caf\xC3\xA9, row 2 of 4, not selected");
  EXPECT_EQ(reads(2, 1), "Note third, row 3 of 4");
}

TEST_F(RowListTest, TellsTheUsersChoicesWithTheRowAndNotTheProgramsOwn) {
  EXPECT_TRUE(RowListSelectRow(rows, 2));
  EXPECT_EQ(RowListQuerySelected(rows), 2);
  EXPECT_TRUE(Notifications().empty());

  // Changes the view's own current row instead of calling RowListSelectRow, and so counts as the
  // user's choice.
  View()->setCurrentIndex(View()->model()->index(0, 0));
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(View(), &enter);
  ExpectSequence({{dialog, WM_CONTROL, kSent, MPFROM2SHORT(kRows, CN_EMPHASIS), MPFROMLONG(0)},
                  {dialog, WM_CONTROL, kSent, MPFROM2SHORT(kRows, CN_ENTER), MPFROMLONG(0)}},
                 Notifications());
  // With three rows the last valid one is 2.
  EXPECT_FALSE(RowListSelectRow(rows, 3));
}

TEST_F(RowListTest, RowsInsertedAboveMoveTheSelectionWithThem) {
  RowListSelectRow(rows, 1);
  // Four cells make two rows. They go in before the list hears of the rows, so whatever it asks
  // for then is already in place.
  Cells().insert(Cells().begin(), {"New", "one", "New", "two"});
  ASSERT_TRUE(RowListInsertRows(rows, 0, 2));
  EXPECT_EQ(RowListQueryRowCount(rows), 5);
  // The selected row 1 moves down by the two rows inserted at 0: 1 + 2 = 3.
  EXPECT_EQ(RowListQuerySelected(rows), 3);
  EXPECT_EQ(Shown(3, 0), "B ob");
  // Five rows allow no insertion at 6, which lies beyond the end.
  EXPECT_FALSE(RowListInsertRows(rows, 6, 1));
  ASSERT_TRUE(RowListSetRowCount(rows, 0));
  EXPECT_EQ(RowListQuerySelected(rows), -1);
  EXPECT_TRUE(Notifications().empty());
}

TEST_F(RowListTest, EntryFieldTellsEachEditOfTheUsers) {
  auto* field = qobject_cast<QLineEdit*>(WinQueryWidget(WinWindowFromID(dialog, kRowSearch)));
  ASSERT_NE(field, nullptr);
  WinSetDlgItemText(dialog, kRowSearch, "set by the program");
  EXPECT_TRUE(Notifications().empty());
  // Clearing from code must stay silent too: the single EN_CHANGE expected below belongs to the
  // typed key.
  field->clear();
  QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("x"));
  QApplication::sendEvent(field, &press);
  ExpectSequence({{dialog, WM_CONTROL, kSent, MPFROM2SHORT(kRowSearch, EN_CHANGE)}},
                 Notifications());
}

TEST_F(RowListTest, SizeableFrameTellsItsSizeAndKeepsItsTemplatesAtLeast) {
  QWidget* client = WinQueryWidget(dialog);
  const QSize made = client->size();
  client->resize(made.width() + 40, made.height() + 30);
  const std::vector<RecordedMessage> sizes = Recorded({WM_SIZE});
  ASSERT_FALSE(sizes.empty());
  // The last WM_SIZE counts, as a resize may record several. Its second parameter holds the new
  // size and its first the old one, width in the low half and height in the high half.
  EXPECT_EQ(sizes.back().mp2, MPFROM2SHORT(static_cast<USHORT>(made.width() + 40),
                                           static_cast<USHORT>(made.height() + 30)));
  EXPECT_EQ(sizes.back().mp1,
            MPFROM2SHORT(static_cast<USHORT>(made.width()), static_cast<USHORT>(made.height())));
  // Asks for 20 less each way; the frame must stop at the size it was loaded with.
  client->resize(made.width() - 20, made.height() - 20);
  EXPECT_EQ(client->size(), made);
}

}  // namespace
