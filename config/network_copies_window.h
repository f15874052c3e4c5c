// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window of copies found on the network (template 271), run modally
// from the Names page's Network button: the copies of the program that
// announce themselves on the local network, listed as they come and go,
// added to the page's address book with Add; and the switch that announces
// this copy ("Announce", which acts at once and is saved with the page).
#pragma once

#include "platform/win/pmwin.h"

// Its owner is the Names page it adds to.
MRESULT NetworkCopiesWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
