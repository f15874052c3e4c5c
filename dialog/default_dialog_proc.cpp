// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "dialog/default_dialog_proc.h"

#include "dialog/dialog.h"

// Wraps the shared dialog handling with the help association, made after the common handler's
// creation set-up and ended before its release of the record.
MRESULT DefaultDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      CommonDialogHandler(hwnd, msg, mp1, mp2);
      WinAssociateHelpInstance(ProgramHelpInstance(), hwnd);
      return 0;
    case WM_CLOSE:
      CommonDialogHandler(hwnd, msg, mp1, mp2);
      return 0;
    case WM_DESTROY:
      // Detaching comes first because the handler frees the window's record next.
      WinAssociateHelpInstance(0, hwnd);
      CommonDialogHandler(hwnd, msg, mp1, mp2);
      return 0;
    default:
      CommonDialogHandler(hwnd, msg, mp1, mp2);
      return WinDefDlgProc(hwnd, msg, mp1, mp2);
  }
}

void ShowUnlessMinimized(HWND hwnd, ULONG controlId, MPARAM swpRecord) {
  const auto* swp = static_cast<const SWP*>(PVOIDFROMMP(swpRecord));
  // A null record counts as not minimised, so the control is shown.
  const bool minimized = swp != nullptr && (swp->fl & SWP_MINIMIZE) != 0;
  WinShowWindow(WinWindowFromID(hwnd, controlId), minimized ? 0 : 1);
}
