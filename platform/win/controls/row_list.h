// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Public: the row list, a control of our own (WC_ROWLIST).
//
// A details list (columns with titles, one row selected at a time) whose
// rows the program keeps: the list holds only their number and asks the
// program for a cell's text when it draws that cell, so a list of a
// hundred thousand rows opens and filters as fast as one of ten. Texts are
// bytes (UTF-8 when valid, else Latin-1), shown as plain text on one line.
//
// Notifications, sent to the list's owner as WM_CONTROL with
// MPFROM2SHORT(list id, code) and the row as the second parameter:
//   CN_EMPHASIS  the user made another row the selected one (-1: none);
//   CN_ENTER     a double click or Enter on a row.
// Changes the program makes send nothing.
#pragma once

#include <string_view>

#include "platform/types.h"

struct RowListColumn {
  const char* title;
  LONG width;  // In digits of the list's font; the last column takes the rest.
};

// The text of one cell; the bytes must stay valid until the next call.
using RowListCellText = std::string_view (*)(void* context, LONG row, int column);

BOOL RowListSetColumns(HWND list, const RowListColumn* columns, int count);
BOOL RowListSetSource(HWND list, RowListCellText cellText, void* context);
// Forgets every row and shows rows rows instead, none selected.
BOOL RowListSetRowCount(HWND list, LONG rows);
// Shows count new rows before row at; the rows after them, and the
// selection, move down with them.
BOOL RowListInsertRows(HWND list, LONG at, LONG count);
LONG RowListQueryRowCount(HWND list);
// The selected row, -1 when none.
LONG RowListQuerySelected(HWND list);
// Selects row (-1: none) and scrolls it into view.
BOOL RowListSelectRow(HWND list, LONG row);
