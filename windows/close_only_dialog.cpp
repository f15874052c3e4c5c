// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "windows/close_only_dialog.h"

#include "dialog/default_dialog_proc.h"

MRESULT CloseOnlyDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_COMMAND) {
    // Posted, not sent, so this call returns before WM_CLOSE comes back through here to
    // DefaultDialogProc.
    WinPostMsg(hwnd, WM_CLOSE, MPVOID, MPVOID);
    return 0;
  }
  return DefaultDialogProc(hwnd, msg, mp1, mp2);
}
