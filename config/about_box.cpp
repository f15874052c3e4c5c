// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "config/about_box.h"

#include <string>

#include "dialog/default_dialog_proc.h"
#include "resources/resource_ids.h"
#include "settings/settings.h"

namespace {

// Loaded the first time the box opens and kept for the rest of the run, so
// that every opening shows the same icon.
HPOINTER ProgramIcon = 0;

void SetUp(HWND hwnd) {
  // A copy beside others on one machine says which one it is.
  std::string version = ShownVersionText();
  if (ListenPort.load() != USUAL_PORT) {
    version += ", port " + std::to_string(ListenPort.load());
  }
  WinSetDlgItemText(hwnd, ABOUT_VERSION, version.c_str());
  if (ProgramIcon == 0) {
    ProgramIcon = WinLoadPointer(HWND_DESKTOP, NULLHANDLE, PTR_PROGRAM);
  }
  const HWND icon = WinWindowFromID(hwnd, ABOUT_ICON);
  WinSendMsg(icon, SM_SETHANDLE, MPFROMLONG(ProgramIcon), MPVOID);
  WinInvalidateRect(icon, nullptr, 0);
}

}  // namespace

MRESULT AboutBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      DefaultDialogProc(hwnd, msg, mp1, mp2);
      SetUp(hwnd);
      return 0;
    case WM_COMMAND:
      // Okay, or Escape.
      if (SHORT1FROMMP(mp1) == ABOUT_OKAY || SHORT1FROMMP(mp1) == DID_CANCEL) {
        WinPostMsg(hwnd, WM_CLOSE, MPVOID, MPVOID);
      }
      return 0;
    default:
      return DefaultDialogProc(hwnd, msg, mp1, mp2);
  }
}
