// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Public: kept public on purpose. The address book and the configuration
// pages work with containers through the typed calls below, which read
// better than the container messages would.
//
// The container control: a list of records shown either in a details view
// (columns with titles, a vertical split bar between a left and a right
// part) or in an icon view (each record's icon with its caption beneath).
//
// The program works with it through these typed calls instead of the
// container messages. Records are named by handles that the container hands
// out (never 0) and that stay valid until the record is removed. Every text
// is bytes (UTF-8 when valid, else Latin-1) and is shown as plain text.
//
// Notifications, sent to the container's owner as WM_CONTROL with
// MPFROM2SHORT(container id, code) and the record handle as the second
// parameter:
//   CN_ENTER     a double click or Enter on a record (0: on no record);
//   CN_EMPHASIS  the user changed the selection (the record whose state
//                changed first). Selecting from the program sends nothing.
#pragma once

#include "platform/types.h"

using HRECORD = ULONG;

enum class ContainerView { Details, Icon };

struct ContainerColumn {
  const char* title;
  LONG width;   // Pixels; 0: as wide as the widest value.
  bool hidden;  // Present but not shown.
  bool icon;    // Shows the record's icon rather than a value.
};

// Appends columns after those already set. A column that is not an icon
// column shows the next value of each record: the first text column the
// first value, and so on.
BOOL ContainerInsertColumns(HWND container, const ContainerColumn* columns, int count);
// Makes column index (0-based, in insertion order) the last column of the
// left part of the details view.
BOOL ContainerSetSplitColumn(HWND container, int lastLeftColumn);
// The split bar's position: pixels from the container's left edge.
LONG ContainerQuerySplitBar(HWND container);
BOOL ContainerSetSplitBar(HWND container, LONG pixels);
BOOL ContainerSetView(HWND container, ContainerView view);

// Appends a record: its caption and icon (icon view and icon columns) and
// the values of its text columns. data is the caller's and is handed back by
// ContainerRecordData. Returns 0 when the container does not exist.
HRECORD ContainerInsertRecord(HWND container, PCSZ caption, HPOINTER icon, const PCSZ* values,
                              int valueCount, void* data);
// Replaces a record's values in place; it keeps its position.
BOOL ContainerSetRecordValues(HWND container, HRECORD record, const PCSZ* values, int valueCount);
BOOL ContainerRemoveRecord(HWND container, HRECORD record);
// Removes every record; returns how many there were.
LONG ContainerRemoveAll(HWND container);
LONG ContainerQueryRecordCount(HWND container);

// Records in list order; 0 after the last.
HRECORD ContainerFirstRecord(HWND container);
HRECORD ContainerNextRecord(HWND container, HRECORD record);
// Selected records in list order; 0 after the last.
HRECORD ContainerFirstSelected(HWND container);
HRECORD ContainerNextSelected(HWND container, HRECORD record);
BOOL ContainerSelectRecord(HWND container, HRECORD record, BOOL selected);
BOOL ContainerIsRecordSelected(HWND container, HRECORD record);

void* ContainerRecordData(HWND container, HRECORD record);
HPOINTER ContainerRecordIcon(HWND container, HRECORD record);
// A record's caption (column -1) or the value of text column column
// (0-based among the text columns), copied as for WinQueryWindowText.
LONG ContainerQueryRecordText(HWND container, HRECORD record, int column, LONG bufferSize,
                              PSZ buffer);

// Sorts the records by compare (negative, zero or positive, as for qsort),
// called with two records' data; the order of equal records is kept.
BOOL ContainerSortRecords(HWND container, int (*compare)(void* a, void* b, void* context),
                          void* context);
