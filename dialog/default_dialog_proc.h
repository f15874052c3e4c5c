// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The one procedure that every dialog procedure of the program falls
// through to, so that creation, close, destruction, help and placement are
// written once. A window's procedure handles the messages it adds and
// passes everything else here; for WM_INITDLG it calls this first and then
// does its own set-up, for WM_CLOSE it does its own closing work first and
// then calls this:
//
//   WM_INITDLG  CommonDialogHandler (record, placement, icon), then the
//               program's help instance associated with the window
//   WM_CLOSE    CommonDialogHandler: dismissed with DID_CANCEL, destroyed
//   WM_DESTROY  help detached, then CommonDialogHandler (record released)
//   any other   CommonDialogHandler, then the layer's WinDefDlgProc
#pragma once

#include "platform/win/pmwin.h"

// Returns 0 for WM_INITDLG, WM_CLOSE and WM_DESTROY, else what
// WinDefDlgProc returns.
MRESULT DefaultDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// WM_MINMAXFRAME of a window with one control near its bottom edge: hides
// that control while the position record (mp2) minimises the window, shows
// it otherwise.
void ShowUnlessMinimized(HWND hwnd, ULONG controlId, MPARAM swpRecord);
