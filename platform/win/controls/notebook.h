// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Public: kept public on purpose for the record that a notebook's owner
// reads on a page turn.
//
// The notebook control answers BKM_INSERTPAGE, BKM_SETPAGEWINDOWHWND,
// BKM_QUERYPAGEWINDOWHWND, BKM_QUERYPAGEID and BKM_TURNTOPAGE, and tells
// its owner about every page turn (by the program, by its page buttons or
// keys) as WM_CONTROL (MPFROM2SHORT(id, BKN_PAGESELECTED)) with this record,
// valid while the message is handled.
//
//   BKM_INSERTPAGE   mp1 a page id (ignored for BKA_FIRST and BKA_LAST),
//                    mp2 MPFROM2SHORT(page style, BKA_*) -> the new page id
//   BKM_SETPAGEWINDOWHWND  mp1 page id, mp2 the page's window -> TRUE
//   BKM_QUERYPAGEWINDOWHWND  mp1 page id -> the window, 0 when none
//   BKM_QUERYPAGEID  mp1 page id, mp2 MPFROM2SHORT(BKA_FIRST, BKA_LAST,
//                    BKA_NEXT, BKA_PREV or BKA_TOP, 0) -> page id or 0
//   BKM_TURNTOPAGE   mp1 page id -> TRUE
#pragma once

#include "platform/types.h"

struct PAGESELECTNOTIFY {
  HWND hwndBook = 0;
  ULONG ulPageIdCur = 0;
  ULONG ulPageIdNew = 0;
};
