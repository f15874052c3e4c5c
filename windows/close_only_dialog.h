// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A dialog procedure of the common shape whose only action is closing: any
// command (its Close, OK or Cancel button, Escape) closes the window. The
// Send Note window and the About box run on it until they have their own.
#pragma once

#include "platform/win/pmwin.h"

MRESULT CloseOnlyDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
