// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Internal to the window layer: the container control's class, shared by
// its implementation and the typed calls of container.h.
#pragma once

#include <QListView>
#include <QPersistentModelIndex>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStringList>
#include <QTreeView>
#include <map>
#include <vector>

#include "platform/win/controls/container.h"
#include "platform/win/controls/control.h"

namespace container_control {

inline constexpr int kRecordRole = Qt::UserRole + 1;

struct Column {
  QString title;
  LONG width;
  bool hidden;
  bool icon;
  int valueIndex;  // For text columns: which record value it shows.
};

struct Record {
  QPersistentModelIndex index;  // The caption cell of the record's row.
  void* data;
  HPOINTER icon;
};

class Container : public Control {
 public:
  Container(const ControlTemplate& controlTemplate, QStackedWidget* stack);

  void Attached() override;
  BOOL InsertColumns(const ContainerColumn* columns, int count);
  void SetSplitColumn(int column) { splitColumn_ = column; }
  LONG SplitBar() const;
  void SetSplitBar(LONG pixels);
  // The view shown takes the focus given to the container, so that the
  // container is one stop of the tab order.
  void SetView(ContainerView view) {
    QWidget* shown = view == ContainerView::Icon ? static_cast<QWidget*>(icons_) : tree_;
    stack_->setCurrentWidget(shown);
    stack_->setFocusProxy(shown);
  }
  HRECORD Insert(const QString& caption, HPOINTER icon, const QStringList& values, void* data);
  BOOL SetValues(HRECORD record, const QStringList& values);
  BOOL Remove(HRECORD record);
  LONG RemoveAll();
  LONG Count() const { return model_->rowCount(); }
  HRECORD RecordAt(int row) const;
  int RowOf(HRECORD record) const;
  bool Selected(int row) const { return Selection()->rowIntersectsSelection(row, QModelIndex()); }
  BOOL Select(HRECORD record, bool selected);
  const Record* Find(HRECORD record) const;
  QString TextOf(HRECORD record, int column) const;
  BOOL Sort(int (*compare)(void*, void*, void*), void* context);

 private:
  int CaptionColumn() const { return static_cast<int>(columns_.size()); }
  int FirstShownColumn() const;
  QItemSelectionModel* Selection() const;
  QList<QStandardItem*> RowItems(const QString& caption, HPOINTER icon,
                                 const QStringList& values) const;
  // Columns as wide as their widest value are fitted once the program is
  // done inserting: fitting after every insert would cost the whole list
  // each time. Anything that reads a column's width fits first.
  void ScheduleFit();
  void FitAutomaticColumns() const;
  // The columns right of the split bar share what the view leaves them:
  // all but the last give up width, down to what their titles need, so that
  // the last (a short value such as a port) shows whole; each keeps the
  // width the program gave it where there is room.
  void FitColumnsRightOfSplit();
  void SelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
  void Activated(const QModelIndex& index);

  QStackedWidget* stack_;
  QStandardItemModel* model_;
  QTreeView* tree_;
  QListView* icons_;
  std::vector<Column> columns_;
  std::map<HRECORD, Record> records_;
  HRECORD next_ = 1;
  int splitColumn_ = -1;
  bool splitBarSet_ = false;
  bool fitting_ = false;
  int programmatic_ = 0;
  mutable bool fitPending_ = false;
};

}  // namespace container_control
