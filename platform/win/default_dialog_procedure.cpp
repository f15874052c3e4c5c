// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The default dialog procedure: what every dialog does with the messages
// its program procedure leaves alone, and so the class procedure of the
// layer's dialogs.
#include "platform/win/dialog_window.h"
#include "platform/win/pointer.h"
#include "platform/win/window_table.h"

// What a dialog gets for the messages its procedure leaves alone. Commands
// are ignored, so an Escape (DID_CANCEL) does nothing in a window that does
// not handle it; WM_CLOSE dismisses with DID_CANCEL; the frame's own
// messages are carried out here.
MRESULT WinDefDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM) {
  auto* dialog = WindowTable::Instance().FindAs<DialogWindow>(hwnd);
  if (dialog == nullptr || dialog->destroying)
    return 0;
  switch (msg) {
    case WM_CLOSE:
      WinDismissDlg(hwnd, DID_CANCEL);
      return 0;
    case WM_SETICON:
      if (dialog->widget)
        dialog->widget->setWindowIcon(PointerIcon(static_cast<HPOINTER>(mp1)));
      return 1;
    case WM_UPDATEFRAME:
      dialog->UpdateFrameFlags();
      return 0;
    default:
      return 0;
  }
}

MRESULT DialogWindow::Message(ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
