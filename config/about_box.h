// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The About box (template 268): the program's name, icon and version text,
// what the program is for, and where to find out more. Run modally from the
// main window's About command; it reads and writes no settings.
#pragma once

#include "platform/win/pmwin.h"

MRESULT AboutBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
