// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The typed calls of the container control.
#include "platform/win/controls/container.h"

#include "platform/win/controls/container_control.h"
#include "platform/win/text_codec.h"
#include "platform/win/window_table.h"

namespace {

using container_control::Container;

// A container that is already being destroyed counts as absent here, so the typed calls below give
// their empty or 0 answer during teardown just as they do for an unknown handle.
Container* Live(HWND hwnd) {
  auto* container = WindowTable::Instance().FindAs<Container>(hwnd);
  return container != nullptr && !container->destroying ? container : nullptr;
}

// Converts the caller's byte strings one by one. A null array gives an empty list whatever the
// count says, as does a count of 0 or less.
QStringList Values(const PCSZ* values, int count) {
  QStringList list;
  for (int i = 0; values != nullptr && i < count; ++i)
    list << TextFromBytes(values[i]);
  return list;
}

}  // namespace

// The stack is made here as a child of parent, and the Container builds its two views inside it.
std::unique_ptr<Window> CreateContainer(const ControlTemplate& controlTemplate, QWidget* parent) {
  return std::make_unique<Container>(controlTemplate, new QStackedWidget(parent));
}

BOOL ContainerInsertColumns(HWND container, const ContainerColumn* columns, int count) {
  Container* found = Live(container);
  return found != nullptr ? found->InsertColumns(columns, count) : 0;
}

BOOL ContainerSetSplitColumn(HWND container, int lastLeftColumn) {
  Container* found = Live(container);
  if (found == nullptr)
    return 0;
  found->SetSplitColumn(lastLeftColumn);
  // Tells only that a container was found; SetSplitColumn stores the index without checking it
  // against the columns.
  return 1;
}

LONG ContainerQuerySplitBar(HWND container) {
  Container* found = Live(container);
  return found != nullptr ? found->SplitBar() : 0;
}

BOOL ContainerSetSplitBar(HWND container, LONG pixels) {
  Container* found = Live(container);
  if (found == nullptr)
    return 0;
  found->SetSplitBar(pixels);
  // The result again stands for finding the container: SetSplitBar itself returns without moving
  // anything while no valid split column is set.
  return 1;
}

BOOL ContainerSetView(HWND container, ContainerView view) {
  Container* found = Live(container);
  if (found == nullptr)
    return 0;
  found->SetView(view);
  return 1;
}

HRECORD ContainerInsertRecord(HWND container, PCSZ caption, HPOINTER icon, const PCSZ* values,
                              int valueCount, void* data) {
  Container* found = Live(container);
  // Caption and values are converted to text before they are handed on, while data goes through as
  // the bare pointer and is never looked into.
  return found != nullptr
             ? found->Insert(TextFromBytes(caption), icon, Values(values, valueCount), data)
             : 0;
}

BOOL ContainerSetRecordValues(HWND container, HRECORD record, const PCSZ* values, int valueCount) {
  Container* found = Live(container);
  return found != nullptr ? found->SetValues(record, Values(values, valueCount)) : 0;
}

BOOL ContainerRemoveRecord(HWND container, HRECORD record) {
  Container* found = Live(container);
  return found != nullptr ? found->Remove(record) : 0;
}

LONG ContainerRemoveAll(HWND container) {
  Container* found = Live(container);
  return found != nullptr ? found->RemoveAll() : 0;
}

LONG ContainerQueryRecordCount(HWND container) {
  Container* found = Live(container);
  return found != nullptr ? found->Count() : 0;
}

HRECORD ContainerFirstRecord(HWND container) {
  Container* found = Live(container);
  return found != nullptr ? found->RecordAt(0) : 0;
}

HRECORD ContainerNextRecord(HWND container, HRECORD record) {
  Container* found = Live(container);
  if (found == nullptr)
    return 0;
  // A handle that is no longer known has row -1 and ends the walk. So does the last record: with
  // three records, the one in row 2 asks for RecordAt(3), which is out of range and gives 0.
  const int row = found->RowOf(record);
  return row < 0 ? 0 : found->RecordAt(row + 1);
}

HRECORD ContainerFirstSelected(HWND container) {
  Container* found = Live(container);
  if (found == nullptr)
    return 0;
  for (int row = 0; row < found->Count(); ++row) {
    if (found->Selected(row))
      return found->RecordAt(row);
  }
  return 0;
}

HRECORD ContainerNextSelected(HWND container, HRECORD record) {
  Container* found = Live(container);
  if (found == nullptr)
    return 0;
  // The walk goes on from the record's row, whether or not that record is still selected. A
  // removed record has no row and ends the walk, so a loop that removes records must fetch the
  // next handle before removing the present one.
  const int after = found->RowOf(record);
  if (after < 0)
    return 0;
  for (int row = after + 1; row < found->Count(); ++row) {
    if (found->Selected(row))
      return found->RecordAt(row);
  }
  return 0;
}

BOOL ContainerSelectRecord(HWND container, HRECORD record, BOOL selected) {
  Container* found = Live(container);
  return found != nullptr ? found->Select(record, selected != 0) : 0;
}

BOOL ContainerIsRecordSelected(HWND container, HRECORD record) {
  Container* found = Live(container);
  if (found == nullptr)
    return 0;
  const int row = found->RowOf(record);
  return row >= 0 && found->Selected(row);
}

void* ContainerRecordData(HWND container, HRECORD record) {
  Container* found = Live(container);
  const auto* entry = found != nullptr ? found->Find(record) : nullptr;
  // Null is also the answer for a record that was inserted with null data, so it does not prove
  // that the record is gone.
  return entry != nullptr ? entry->data : nullptr;
}

HPOINTER ContainerRecordIcon(HWND container, HRECORD record) {
  Container* found = Live(container);
  const auto* entry = found != nullptr ? found->Find(record) : nullptr;
  return entry != nullptr ? entry->icon : 0;
}

LONG ContainerQueryRecordText(HWND container, HRECORD record, int column, LONG bufferSize,
                              PSZ buffer) {
  Container* found = Live(container);
  // The buffer is emptied before the lookups, so that the early return below leaves the caller an
  // empty string and not old contents.
  if (buffer != nullptr && bufferSize > 0)
    buffer[0] = '\0';
  if (found == nullptr || found->Find(record) == nullptr)
    return 0;
  return CopyTextToBuffer(BytesFromText(found->TextOf(record, column)), bufferSize, buffer);
}

BOOL ContainerSortRecords(HWND container, int (*compare)(void* a, void* b, void* context),
                          void* context) {
  Container* found = Live(container);
  // Sort refuses a null compare with 0, the same answer as for a container that was not found.
  return found != nullptr ? found->Sort(compare, context) : 0;
}
