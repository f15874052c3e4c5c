// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/win/controls/container_control.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "platform/win/accessible_names.h"
#include "platform/win/pointer.h"
#include "platform/win/text_codec.h"
#include "platform/win/window_table.h"

namespace container_control {
namespace {

// Tells when the widget it watches changed its size.
class ResizeFilter : public QObject {
 public:
  ResizeFilter(QObject* parent, std::function<void()> resized)
      : QObject(parent), resized_(std::move(resized)) {}

  // Returning false lets the watched widget handle its own resize as usual; the filter only
  // listens.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize)
      resized_();
    return false;
  }

 private:
  std::function<void()> resized_;
};

// Enter on a record is the container's own key: it picks the record
// (CN_ENTER) and does not go on to press the dialog's default button.
class KeyFilter : public QObject {
 public:
  KeyFilter(QAbstractItemView* view, std::function<void(const QModelIndex&)> picked)
      : QObject(view), view_(view), picked_(std::move(picked)) {}

  bool eventFilter(QObject*, QEvent* event) override {
    // Both events place the current row before the view acts on them, so that an arrow key pressed
    // right after the focus arrives already has a row to start from.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::KeyPress)
      PlaceCurrent();
    if (event->type() != QEvent::KeyPress)
      return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
      return false;
    // In an empty list there is nothing to pick, so Enter is passed on.
    if (!view_->currentIndex().isValid())
      return false;
    // The key is consumed after this call, so the view does not see it and cannot report the same
    // Enter through its activated signal as well.
    picked_(view_->currentIndex());
    return true;
  }

 private:
  // The keys act from a current row the user can see: the first row when
  // there is none yet, and in a shown column of its row (the details view
  // hides the icon column, from which it would neither move nor extend).
  void PlaceCurrent() {
    QAbstractItemModel* model = view_->model();
    if (model == nullptr || model->rowCount() == 0)
      return;
    QModelIndex current = view_->currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    auto* tree = qobject_cast<QTreeView*>(view_);
    int column = current.isValid() ? current.column() : 0;
    // Only the details view is a QTreeView; for the icon view the cast gives null and the column
    // stays as it is.
    if (tree != nullptr && tree->isColumnHidden(column)) {
      // Looks for the first shown column from the left. The bound ends the search at the last
      // model column when all of them are hidden.
      column = 0;
      while (column + 1 < model->columnCount() && tree->isColumnHidden(column))
        ++column;
    }
    if (current.isValid() && current.column() == column)
      return;
    // NoUpdate moves the current cell without selecting it, so merely focusing the list does not
    // change the selection and sends no CN_EMPHASIS.
    view_->selectionModel()->setCurrentIndex(model->index(row, column),
                                             QItemSelectionModel::NoUpdate);
  }

  QAbstractItemView* view_;
  std::function<void(const QModelIndex&)> picked_;
};

// The records' model, which names each cell of the details view for a
// screen reader with its column's title and its row's place.
class RecordModel : public QStandardItemModel {
 public:
  explicit RecordModel(QObject* parent) : QStandardItemModel(parent) {}

  // The view is made after the model, so it is handed over here and not in the constructor. Until
  // then data() answers as the plain model does.
  void ReadThrough(const QTreeView* tree) { tree_ = tree; }

  QVariant data(const QModelIndex& index, int role) const override {
    // The caption is the last model column. It and the roles other than the accessible text go
    // straight to the base class.
    const int caption = columnCount() - 1;
    if (role != Qt::AccessibleTextRole || tree_ == nullptr || !index.isValid() ||
        index.column() >= caption)
      return QStandardItemModel::data(index, role);
    // The ends of the row are found among the shown columns. With column 0 hidden and columns 1
    // and 2 shown, first is 1 and last is 2, so the cell in column 1 counts as the row's start.
    int first = -1;
    int last = -1;
    for (int c = 0; c < caption; ++c) {
      if (tree_->isColumnHidden(c))
        continue;
      first = first < 0 ? c : first;
      last = c;
    }
    return CellReading(headerData(index.column(), Qt::Horizontal).toString(),
                       QStandardItemModel::data(index, Qt::DisplayRole).toString(),
                       {index.row(), rowCount(), index.column() == first, index.column() == last,
                        tree_->selectionModel()->isRowSelected(index.row(), QModelIndex())});
  }

 private:
  const QTreeView* tree_ = nullptr;
};

}  // namespace

// Both views show the one model, but each has a selection model of its own. All of these objects
// are children of the stack, which deletes them; the members are plain pointers to them.
Container::Container(const ControlTemplate& controlTemplate, QStackedWidget* stack)
    : Control(controlTemplate, stack),
      stack_(stack),
      model_(new RecordModel(stack)),
      tree_(new QTreeView(stack)),
      icons_(new QListView(stack)) {
  static_cast<RecordModel*>(model_)->ReadThrough(tree_);
  // The caption column exists from the start: with no columns set, CaptionColumn() is 0 and the
  // model has just that one.
  model_->setColumnCount(1);
  const auto selection = (controlTemplate.style & CCS_EXTENDSEL)
                             ? QAbstractItemView::ExtendedSelection
                             : QAbstractItemView::SingleSelection;
  tree_->setModel(model_);
  tree_->setRootIsDecorated(false);
  tree_->setItemsExpandable(false);
  tree_->setUniformRowHeights(true);
  tree_->setSelectionBehavior(QAbstractItemView::SelectRows);
  tree_->setSelectionMode(selection);
  // The current row is framed across the whole row, as it is selected.
  tree_->setAllColumnsShowFocus(true);
  tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tree_->header()->setDefaultAlignment(Qt::AlignCenter);
  // A stretched last section would override the widths that FitColumnsRightOfSplit works out.
  tree_->header()->setStretchLastSection(false);
  // With fixed sections the logical order is also the order on the screen, which SplitBar relies
  // on when it adds up widths from column 0.
  tree_->header()->setSectionsMovable(false);
  // Column titles appear with the first columns.
  tree_->header()->hide();
  icons_->setModel(model_);
  icons_->setViewMode(QListView::IconMode);
  icons_->setFlow(QListView::LeftToRight);
  icons_->setWrapping(true);
  icons_->setMovement(QListView::Static);
  icons_->setResizeMode(QListView::Adjust);
  icons_->setWordWrap(true);
  icons_->setIconSize(QSize(32, 32));
  icons_->setSelectionMode(selection);
  icons_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  stack_->addWidget(tree_);
  stack_->addWidget(icons_);
  SetView(ContainerView::Details);
}

void Container::Attached() {
  // One column of icons, each caption centred beneath its icon in a cell as
  // wide as the view (two lines of text fit).
  const int scrollBar = icons_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const int lines = 2 * icons_->fontMetrics().height();
  // With a stack 200 pixels wide, a scroll bar of 16 and a font height of 15, the cell is 180 wide
  // and 32 + 30 + 4 = 66 high. The width does not go below 40.
  icons_->setGridSize(QSize(std::max(40, stack_->width() - scrollBar - 4),
                            icons_->iconSize().height() + lines + 4));
  // The callbacks keep the window handle and look the container up each time they run, so one that
  // comes when the handle no longer names a container does nothing.
  const HWND self = hwnd;
  auto find = [self] { return WindowTable::Instance().FindAs<Container>(self); };
  for (QAbstractItemView* view :
       {static_cast<QAbstractItemView*>(tree_), static_cast<QAbstractItemView*>(icons_)}) {
    QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, view,
                     [find](const QItemSelection& selected, const QItemSelection& deselected) {
                       if (Container* container = find())
                         container->SelectionChanged(selected, deselected);
                     });
    QObject::connect(view, &QAbstractItemView::activated, view, [find](const QModelIndex& index) {
      if (Container* container = find())
        container->Activated(index);
    });
    // The filter is a child of the view it watches and is deleted with it.
    view->installEventFilter(new KeyFilter(view, [find](const QModelIndex& index) {
      if (Container* container = find())
        container->Activated(index);
    }));
  }
  // The split bar moved by the user, or the view sized, fits the columns
  // right of it again.
  QObject::connect(tree_->header(), &QHeaderView::sectionResized, tree_, [find](int column) {
    // Only the split column matters here: the fit resizes the columns right of it, and those
    // signals must not start another fit.
    if (Container* container = find(); container != nullptr && column == container->splitColumn_)
      container->FitColumnsRightOfSplit();
  });
  // The viewport is watched and not the tree, since its width is what the fit shares out, and that
  // also changes when a scroll bar comes or goes.
  tree_->viewport()->installEventFilter(new ResizeFilter(tree_->viewport(), [find] {
    if (Container* container = find())
      container->FitColumnsRightOfSplit();
  }));
}

// The details view's current cell is in a column it shows: moving from a
// hidden one (the icon column) the view finds no row to go to, and extends
// a selection from a cell that has no place on the screen.
int Container::FirstShownColumn() const {
  for (int c = 0; c < CaptionColumn(); ++c) {
    if (!tree_->isColumnHidden(c))
      return c;
  }
  // With no column shown there is no good answer; 0 is still a valid model column, as the caption
  // column is always there.
  return 0;
}

// Selections belong to the view on display, so reading or changing them goes to that view's
// selection model.
QItemSelectionModel* Container::Selection() const {
  return stack_->currentWidget() == icons_ ? icons_->selectionModel() : tree_->selectionModel();
}

BOOL Container::InsertColumns(const ContainerColumn* columns, int count) {
  if (columns == nullptr || count < 0)
    return 0;
  // Counts the text columns already set, so that numbering goes on across calls: after an icon
  // column and one text column, the next text column shows value 1. Icon columns get -1.
  int values = 0;
  for (const Column& column : columns_)
    values += column.icon ? 0 : 1;
  for (int i = 0; i < count; ++i) {
    const ContainerColumn& column = columns[i];
    columns_.push_back({TextFromBytes(column.title), column.width, column.hidden, column.icon,
                        column.icon ? -1 : values});
    if (!column.icon)
      ++values;
  }
  // The caption stays the last model column, shown only by the icon view.
  model_->setColumnCount(CaptionColumn() + 1);
  QStringList titles;
  for (const Column& column : columns_)
    titles << column.title;
  // The caption column gets an empty title, to keep the labels in step with the model's columns.
  titles << QString();
  model_->setHorizontalHeaderLabels(titles);
  for (int c = 0; c < CaptionColumn(); ++c) {
    tree_->setColumnHidden(c, columns_[c].hidden);
    if (columns_[c].width > 0)
      tree_->header()->resizeSection(c, columns_[c].width);
  }
  tree_->setColumnHidden(CaptionColumn(), true);
  tree_->header()->setVisible(CaptionColumn() > 0);
  // The caption column moves right with each column added, so the icon view must be pointed at it
  // anew.
  icons_->setModelColumn(CaptionColumn());
  FitAutomaticColumns();
  return 1;
}

LONG Container::SplitBar() const {
  // A pending fit may still change the widths added up below, so it is done now.
  if (fitPending_)
    FitAutomaticColumns();
  LONG position = 0;
  // Hidden columns take no room: with widths 20, 100 (hidden) and 80 and split column 2, the bar
  // is at 100. Without a split column the loop does not run and the answer is 0.
  for (int c = 0; c <= splitColumn_ && c < CaptionColumn(); ++c) {
    if (!tree_->isColumnHidden(c))
      position += tree_->header()->sectionSize(c);
  }
  return position;
}

// The bar follows the last column of the left part: moving the bar sets that
// column's width, and dragging that column's edge moves the bar.
void Container::SetSplitBar(LONG pixels) {
  if (splitColumn_ < 0 || splitColumn_ >= CaptionColumn())
    return;
  if (fitPending_)
    FitAutomaticColumns();
  LONG before = 0;
  for (int c = 0; c < splitColumn_; ++c) {
    if (!tree_->isColumnHidden(c))
      before += tree_->header()->sectionSize(c);
  }
  // With 100 pixels of shown columns before it, a bar at 250 makes the split column 150 wide. A
  // position left of those columns gives it width 0.
  tree_->header()->resizeSection(splitColumn_, std::max<LONG>(0, pixels - before));
  // From now on FitAutomaticColumns leaves the split column alone, or the next insert would undo
  // the position set here.
  splitBarSet_ = true;
  // Called directly because the header signals a resize only when the width really changes.
  FitColumnsRightOfSplit();
}

QList<QStandardItem*> Container::RowItems(const QString& caption, HPOINTER icon,
                                          const QStringList& values) const {
  QList<QStandardItem*> items;
  // Builds one item per column and then the caption, matching the model's column order. Missing
  // values leave blank cells and surplus ones are ignored. The items belong to nobody until
  // appendRow takes them.
  for (const Column& column : columns_) {
    auto* item = new QStandardItem;
    if (column.icon) {
      item->setIcon(PointerIcon(icon));
    } else if (column.valueIndex < values.size()) {
      item->setText(values[column.valueIndex]);
    }
    item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    item->setEditable(false);
    items << item;
  }
  auto* captionItem = new QStandardItem(PointerIcon(icon), caption);
  // A caption drawn on two lines ("Auto\nReply") is read as one.
  if (caption.contains(QLatin1Char('\n')))
    captionItem->setData(caption.simplified(), Qt::AccessibleTextRole);
  captionItem->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
  captionItem->setEditable(false);
  items << captionItem;
  return items;
}

void Container::ScheduleFit() {
  // Many inserts in a row share one fit: the first starts the timer and the others return here.
  if (fitPending_)
    return;
  fitPending_ = true;
  const HWND self = hwnd;
  // A timer of 0 runs once control is back in the event loop. With tree_ as its context, it is
  // dropped if the view is deleted first.
  QTimer::singleShot(0, tree_, [self] {
    if (auto* container = WindowTable::Instance().FindAs<Container>(self))
      container->FitAutomaticColumns();
  });
}

void Container::FitColumnsRightOfSplit() {
  // Resizing a column, or a pending fit done by SplitBar() below, can signal the header and lead
  // back here; fitting_ stops that second entry.
  if (splitColumn_ < 0 || fitting_)
    return;
  std::vector<int> right;
  for (int c = splitColumn_ + 1; c < CaptionColumn(); ++c) {
    // Only columns given a width take part; those with width 0 are sized by FitAutomaticColumns.
    if (!tree_->isColumnHidden(c) && columns_[c].width > 0)
      right.push_back(c);
  }
  if (right.empty())
    return;
  fitting_ = true;
  QHeaderView* header = tree_->header();
  const int last = right.back();
  const int lastWidth = std::max<int>(columns_[last].width, header->sectionSizeHint(last));
  // For example, a viewport of 320, a bar at 150 and a last column of 50 leave 120. Two columns
  // before it, wanting 120 and 60 with titles needing 40 each, are served from the right: the
  // second gets its full 60, the first the remaining 60.
  int room = tree_->viewport()->width() - static_cast<int>(SplitBar()) - lastWidth;
  // Right to left, each column leaving the ones before it what their
  // titles need, so that the first (a long value such as a host) gives up
  // width before the short ones after it.
  right.pop_back();
  int titlesBefore = 0;
  for (const int c : right)
    titlesBefore += header->sectionSizeHint(c);
  for (auto c = right.rbegin(); c != right.rend(); ++c) {
    titlesBefore -= header->sectionSizeHint(*c);
    const int width =
        std::clamp<int>(room - titlesBefore, header->sectionSizeHint(*c), columns_[*c].width);
    header->resizeSection(*c, width);
    room -= width;
  }
  header->resizeSection(last, lastWidth);
  fitting_ = false;
}

void Container::FitAutomaticColumns() const {
  // Cleared before any column is resized, since resizing the split column can lead through the
  // header's signal to SplitBar(), which would otherwise start this fit again.
  fitPending_ = false;
  for (int c = 0; c < CaptionColumn(); ++c) {
    if (columns_[c].width > 0 || columns_[c].hidden)
      continue;
    if (splitBarSet_ && c == splitColumn_)
      continue;
    tree_->resizeColumnToContents(c);
  }
}

HRECORD Container::Insert(const QString& caption, HPOINTER icon, const QStringList& values,
                          void* data) {
  // Handles start at 1, which keeps 0 free to mean no record. RemoveAll does not reset the
  // counter, so an old handle does not come to name a new record.
  const HRECORD record = next_++;
  QList<QStandardItem*> items = RowItems(caption, icon, values);
  // The two directions of lookup are set up here: the handle stored in the caption cell leads from
  // row to record, and records_ leads from record to row.
  items.back()->setData(QVariant::fromValue<uint>(record), kRecordRole);
  model_->appendRow(items);
  // A persistent index follows its row when rows above it are removed, so records_ needs no update
  // then.
  records_[record] = Record{QPersistentModelIndex(items.back()->index()), data, icon};
  ScheduleFit();
  return record;
}

BOOL Container::SetValues(HRECORD record, const QStringList& values) {
  const int row = RowOf(record);
  if (row < 0)
    return 0;
  for (int c = 0; c < CaptionColumn(); ++c) {
    const Column& column = columns_[c];
    // Text columns beyond the values given are cleared, not left as they were: two values for
    // three text columns blank the third. Icon cells and the caption are not touched.
    if (!column.icon)
      model_->item(row, c)->setText(column.valueIndex < values.size() ? values[column.valueIndex]
                                                                      : QString());
  }
  ScheduleFit();
  return 1;
}

BOOL Container::Remove(HRECORD record) {
  const int row = RowOf(record);
  if (row < 0)
    return 0;
  // Removing a selected row changes the selection, and the raised counter keeps SelectionChanged
  // from reporting that as the user's doing. It is a count so that such sections can nest.
  ++programmatic_;
  model_->removeRow(row);
  --programmatic_;
  records_.erase(record);
  return 1;
}

LONG Container::RemoveAll() {
  // Taken before the rows go, as Count() reads the model.
  const LONG count = Count();
  ++programmatic_;
  model_->removeRows(0, model_->rowCount());
  --programmatic_;
  records_.clear();
  return count;
}

HRECORD Container::RecordAt(int row) const {
  // Callers step past the end on purpose and take the 0 as the end of the list.
  if (row < 0 || row >= model_->rowCount())
    return 0;
  return model_->index(row, CaptionColumn()).data(kRecordRole).toUInt();
}

int Container::RowOf(HRECORD record) const {
  const Record* found = Find(record);
  return found != nullptr && found->index.isValid() ? found->index.row() : -1;
}

const Record* Container::Find(HRECORD record) const {
  const auto found = records_.find(record);
  // The pointer leads into the map itself and holds only until that record is removed.
  return found == records_.end() ? nullptr : &found->second;
}

BOOL Container::Select(HRECORD record, bool selected) {
  const int row = RowOf(record);
  if (row < 0)
    return 0;
  ++programmatic_;
  const QModelIndex index =
      model_->index(row, stack_->currentWidget() == icons_ ? CaptionColumn() : FirstShownColumn());
  // In the details view the whole row is selected from one shown cell; in the icon view just the
  // caption cell, the only one it displays.
  const auto rows =
      stack_->currentWidget() == icons_ ? QItemSelectionModel::NoUpdate : QItemSelectionModel::Rows;
  Selection()->select(
      index, (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) | rows);
  // A record selected by the program also becomes the current one, from which the keys go on.
  // Deselecting leaves the current one where it is.
  if (selected)
    Selection()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
  --programmatic_;
  return 1;
}

QString Container::TextOf(HRECORD record, int column) const {
  const int row = RowOf(record);
  if (row < 0)
    return QString();
  if (column < 0)
    return model_->item(row, CaptionColumn())->text();
  for (int c = 0; c < CaptionColumn(); ++c) {
    // Turns a text column number into a model column: with an icon column followed by two text
    // columns, column 1 is found in model column 2. Icon columns hold -1 and cannot match, as
    // negative numbers were dealt with above.
    if (columns_[c].valueIndex == column)
      return model_->item(row, c)->text();
  }
  return QString();
}

BOOL Container::Sort(int (*compare)(void*, void*, void*), void* context) {
  if (compare == nullptr)
    return 0;
  struct Row {
    HRECORD record;
    bool selected;
    QList<QStandardItem*> items;
  };
  std::vector<Row> rows;
  // Handles and selection are noted while the rows are still in the model; taking them out loses
  // both the row numbers and the selection.
  for (int row = 0; row < model_->rowCount(); ++row)
    rows.push_back({RecordAt(row), Selected(row), {}});
  ++programmatic_;
  // Taken from the end, so that the rows not yet taken keep their numbers and each lands in its
  // own entry of rows.
  for (int row = model_->rowCount() - 1; row >= 0; --row)
    rows[row].items = model_->takeRow(row);
  // The model is empty while compare runs, so compare must work from the two data pointers and
  // context and not ask this container about its records.
  std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
    return compare(records_[a.record].data, records_[b.record].data, context) < 0;
  });
  for (Row& row : rows) {
    model_->appendRow(row.items);
    // The old persistent index became invalid when the row was taken out, so each record is
    // pointed at its caption cell again.
    records_[row.record].index = QPersistentModelIndex(row.items.back()->index());
  }
  --programmatic_;
  // Restored only once all rows are back, since Select finds the row through the new index. It
  // raises programmatic_ itself, so sorting sends no CN_EMPHASIS.
  for (const Row& row : rows) {
    if (row.selected)
      Select(row.record, true);
  }
  return 1;
}

void Container::SelectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
  if (programmatic_ > 0 || destroying)
    return;
  // Newly selected cells come first. A click that moves the selection from row 2 to row 5 reports
  // the record in row 5; the deselected ones count only when nothing was selected.
  const QModelIndexList changed =
      !selected.indexes().isEmpty() ? selected.indexes() : deselected.indexes();
  if (changed.isEmpty())
    return;
  Notify(CN_EMPHASIS, MPFROMLONG(RecordAt(changed.first().row())));
}

// Reached both from the views' activated signal and from KeyFilter, so a double click and Enter
// send the same notification.
void Container::Activated(const QModelIndex& index) {
  if (destroying)
    return;
  Notify(CN_ENTER, MPFROMLONG(index.isValid() ? RecordAt(index.row()) : 0));
}

}  // namespace container_control
