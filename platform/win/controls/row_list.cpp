// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The row list: a tree view over a model that asks the program for each
// cell it draws.
#include "platform/win/controls/row_list.h"

#include <QAbstractTableModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTreeView>
#include <vector>

#include "platform/win/accessible_names.h"
#include "platform/win/controls/control.h"
#include "platform/win/text_codec.h"
#include "platform/win/window_table.h"

namespace {

// Shows rows whose text stays with the program: the model holds only column titles, a row count
// and a callback that it asks for a cell's text when the view needs it. The RowList functions at
// the end turn a handle into a live list with Live and pass the call on to RowList, which changes
// the model or the selection. In the other direction, the view's signals reach CurrentChanged and
// Picked, which notify the owner. ProgramChange marks changes made by the program so that
// CurrentChanged stays silent. Until a source is set, cells are empty.
class RowModel : public QAbstractTableModel {
 public:
  explicit RowModel(QObject* parent) : QAbstractTableModel(parent) {}

  int rowCount(const QModelIndex& parent) const override {
    // A valid parent is a cell, and cells have no children; this keeps the tree view a flat list.
    return parent.isValid() ? 0 : static_cast<int>(rows_);
  }
  int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(titles_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (cellText_ == nullptr || !index.isValid())
      return {};
    if (role == Qt::DisplayRole)
      return Text(index);
    if (role != Qt::AccessibleTextRole)
      return {};
    const int last = static_cast<int>(titles_.size()) - 1;
    // Screen readers get more than the cell's text: the column title, the row's place in the
    // total, whether the cell is first or last in its row, and whether the row is selected. The
    // row number is passed counting from 0.
    return CellReading(
        titles_[static_cast<std::size_t>(index.column())], Text(index),
        {index.row(), static_cast<int>(rows_), index.column() == 0, index.column() == last,
         selection_ != nullptr && selection_->isRowSelected(index.row())});
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= static_cast<int>(titles_.size()))
      return {};
    return titles_[static_cast<std::size_t>(section)];
  }

  void SetColumns(std::vector<QString> titles) {
    beginResetModel();
    titles_ = std::move(titles);
    endResetModel();
  }
  void SetSource(RowListCellText cellText, void* context) {
    // Function and context change inside one reset, so no cell is read with the new function and
    // the old context.
    beginResetModel();
    cellText_ = cellText;
    context_ = context;
    endResetModel();
  }
  void SetRowCount(LONG rows) {
    // A reset makes the view drop its selection and read everything again. Insert announces just
    // the new rows instead, so the selection survives.
    beginResetModel();
    rows_ = std::max<LONG>(0, rows);
    endResetModel();
  }
  bool Insert(LONG at, LONG count) {
    // A position equal to the row count is allowed and appends.
    if (at < 0 || at > rows_ || count <= 0)
      return false;
    // Qt takes the last new row, not the one after it: two rows at 3 are announced as 3 to 4. The
    // count has to change between begin and end. From endInsertRows on the view may ask for the
    // new cells, so the program's data must already hold them.
    beginInsertRows(QModelIndex(), at, at + count - 1);
    rows_ += count;
    endInsertRows();
    return true;
  }
  LONG Rows() const { return rows_; }
  // The view's selection, which a row's reading tells.
  void ReadThrough(const QItemSelectionModel* selection) { selection_ = selection; }

 private:
  QString Text(const QModelIndex& index) const {
    // The bytes the callback returns have to last only until the next line has converted them.
    const std::string_view bytes = cellText_(context_, index.row(), index.column());
    QString text = TextFromBytes(bytes.data(), bytes.size());
    // A cell is one line: control characters (a line end in a name) show
    // as blanks.
    for (QChar& character : text) {
      // Each control character becomes one blank, so CR LF shows as two and the length stays the
      // same.
      if (character.category() == QChar::Other_Control)
        character = QLatin1Char(' ');
    }
    return text;
  }

  std::vector<QString> titles_;
  RowListCellText cellText_ = nullptr;
  // Handed back to the callback as it is. The model does not own it, so the program has to keep it
  // valid while this source is set.
  void* context_ = nullptr;
  LONG rows_ = 0;
  const QItemSelectionModel* selection_ = nullptr;
};

class RowList : public Control {
 public:
  RowList(const ControlTemplate& controlTemplate, QTreeView* view)
      : Control(controlTemplate, view), view_(view), model_(new RowModel(view)) {
    // The view creates its selection model when it gets a model, so this comes before ReadThrough
    // and before the connection in Attached.
    view_->setModel(model_);
    model_->ReadThrough(view_->selectionModel());
    view_->setRootIsDecorated(false);
    view_->setItemsExpandable(false);
    // The view can take one row's height for all of them; otherwise it would have to measure each
    // row, and ask the program for its cells.
    view_->setUniformRowHeights(true);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The current row is framed across the whole row, as it is selected.
    view_->setAllColumnsShowFocus(true);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setTextElideMode(Qt::ElideRight);
    view_->header()->setStretchLastSection(true);
    view_->header()->setSectionsMovable(false);
  }

  void Attached() override {
    const HWND self = hwnd;
    QObject::connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, view_,
                     [self](const QModelIndex& current, const QModelIndex&) {
                       if (auto* list = WindowTable::Instance().FindAs<RowList>(self))
                         list->CurrentChanged(current);
                     });
    QObject::connect(view_, &QAbstractItemView::activated, view_, [self](const QModelIndex& index) {
      if (auto* list = WindowTable::Instance().FindAs<RowList>(self))
        list->Picked(index);
    });
    // The view is the filter's parent and deletes it.
    view_->installEventFilter(new EnterKeeper(view_));
  }

  void SetColumns(const RowListColumn* columns, int count) {
    std::vector<QString> titles;
    for (int i = 0; i < count; ++i)
      titles.push_back(TextFromBytes(columns[i].title));
    // The titles go in first, because the header has no sections to resize until the model reports
    // its columns.
    model_->SetColumns(std::move(titles));
    // Digits are the widest characters of most texts in a column (times,
    // addresses); a cell has a margin of half a digit on either side.
    const QFontMetrics metrics = view_->fontMetrics();
    // The last column is left out: it stretches over the remaining space, so its width is ignored.
    for (int i = 0; i + 1 < count; ++i) {
      // A width of 8 gives room for nine zeros, the ninth being the margin. A negative width
      // counts as 0 and leaves one digit's room.
      const auto characters = static_cast<int>(std::max<LONG>(0, columns[i].width));
      view_->header()->resizeSection(
          i, metrics.horizontalAdvance(QString(characters + 1, QLatin1Char('0'))));
    }
  }
  void SetSource(RowListCellText cellText, void* context) {
    ProgramChange change(this);
    model_->SetSource(cellText, context);
  }
  void SetRowCount(LONG rows) {
    ProgramChange change(this);
    model_->SetRowCount(rows);
  }
  bool Insert(LONG at, LONG count) {
    ProgramChange change(this);
    return model_->Insert(at, count);
  }
  LONG Rows() const { return model_->Rows(); }
  // Reads the selection, not the current row; -1 means that no row is selected.
  LONG Selected() const {
    const QModelIndexList rows = view_->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
  }
  bool Select(LONG row) {
    ProgramChange change(this);
    // A negative row clears both the selection and the current row and counts as success. A row
    // past the end fails and leaves the selection as it was.
    if (row < 0) {
      view_->selectionModel()->clear();
      return true;
    }
    if (row >= model_->Rows())
      return false;
    const QModelIndex index = model_->index(static_cast<int>(row), 0);
    // Moves the current row and the selection together. Selected reads the one and Enter acts on
    // the other, so they have to agree.
    view_->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view_->scrollTo(index);
    return true;
  }

 private:
  // Enter on a row picks it (CN_ENTER) rather than pressing the dialog's
  // default button.
  class EnterKeeper : public QObject {
   public:
    explicit EnterKeeper(QTreeView* view) : QObject(view), view_(view) {}
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() != QEvent::KeyPress)
        return false;
      const int key = static_cast<QKeyEvent*>(event)->key();
      // With no current row there is nothing to pick, and Enter goes on its normal way.
      if ((key != Qt::Key_Return && key != Qt::Key_Enter) || !view_->currentIndex().isValid())
        return false;
      // Enter takes the same path to Picked as the view's own activation. Returning true ends the
      // key press here, so neither the view nor the dialog acts on it too.
      emit view_->activated(view_->currentIndex());
      return true;
    }

   private:
    QTreeView* view_;
  };

  // The program's own changes are not the user's: they notify nothing.
  class ProgramChange {
   public:
    // A count rather than a flag, so that a change made within another one does not end the
    // silence early: 0, 1, 2, 1, 0. The destructor also lowers it on early returns, as in Select.
    explicit ProgramChange(RowList* list) : list_(list) { ++list_->programmatic_; }
    ~ProgramChange() { --list_->programmatic_; }
    ProgramChange(const ProgramChange&) = delete;
    ProgramChange& operator=(const ProgramChange&) = delete;

   private:
    RowList* list_;
  };

  void CurrentChanged(const QModelIndex& current) {
    // The row travels as a ULONG, so -1 for "no current row" has to be read back as a signed
    // number.
    if (programmatic_ == 0)
      NotifyValue(CN_EMPHASIS,
                  MPFROMLONG(static_cast<ULONG>(current.isValid() ? current.row() : -1)));
  }
  // Uses NotifyValue because row 0 has to arrive as 0; Notify would replace it with the window
  // handle.
  void Picked(const QModelIndex& index) {
    if (index.isValid())
      NotifyValue(CN_ENTER, MPFROMLONG(static_cast<ULONG>(index.row())));
  }

  QTreeView* view_;
  RowModel* model_;
  int programmatic_ = 0;
};

// A list that is being destroyed counts as gone. The functions below then return their failure
// value and leave the list alone.
RowList* Live(HWND hwnd) {
  auto* list = WindowTable::Instance().FindAs<RowList>(hwnd);
  return list != nullptr && !list->destroying ? list : nullptr;
}

}  // namespace

std::unique_ptr<Window> CreateRowList(const ControlTemplate& controlTemplate, QWidget* parent) {
  return std::make_unique<RowList>(controlTemplate, new QTreeView(parent));
}

BOOL RowListSetColumns(HWND list, const RowListColumn* columns, int count) {
  RowList* found = Live(list);
  if (found == nullptr || columns == nullptr || count <= 0)
    return 0;
  found->SetColumns(columns, count);
  return 1;
}

// A null cellText is accepted and empties the cells, while the row count stays.
BOOL RowListSetSource(HWND list, RowListCellText cellText, void* context) {
  RowList* found = Live(list);
  if (found == nullptr)
    return 0;
  found->SetSource(cellText, context);
  return 1;
}

BOOL RowListSetRowCount(HWND list, LONG rows) {
  RowList* found = Live(list);
  if (found == nullptr)
    return 0;
  found->SetRowCount(rows);
  return 1;
}

BOOL RowListInsertRows(HWND list, LONG at, LONG count) {
  RowList* found = Live(list);
  return found != nullptr && found->Insert(at, count) ? 1 : 0;
}

// 0 can mean an empty list or a handle without a live list.
LONG RowListQueryRowCount(HWND list) {
  RowList* found = Live(list);
  return found != nullptr ? found->Rows() : 0;
}

LONG RowListQuerySelected(HWND list) {
  RowList* found = Live(list);
  return found != nullptr ? found->Selected() : -1;
}

BOOL RowListSelectRow(HWND list, LONG row) {
  RowList* found = Live(list);
  return found != nullptr && found->Select(row) ? 1 : 0;
}
