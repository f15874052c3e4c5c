// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The configuration window (template 258): a notebook of the six settings
// pages with a column of page icons beside it that turns the notebook and
// follows its turns. The window writes no settings itself; when it closes it
// closes its pages in notebook order, and each page saves what changed on
// it. What could not be saved is told in a box; while the address book could
// not be saved, the window stays open with it unless the user gives it up.
// Run modally from the main window's Config command.
#pragma once

#include "platform/win/pmwin.h"

MRESULT ConfigWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
