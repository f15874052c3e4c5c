// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The Send Note window (template 257), run modally by the main window's
// Send command: the address book in a list, the note in an editor, one
// copy of the note handed to the transport per selected entry, each one
// recorded in the note log, and the transport's reports in the status line.
#pragma once

#include "platform/win/pmwin.h"

MRESULT SendNoteWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
