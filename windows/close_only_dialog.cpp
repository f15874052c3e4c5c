#include "windows/close_only_dialog.h"

#include "shell/dialog.h"

MRESULT CloseOnlyDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      CommonDialogHandler(hwnd, msg, mp1, mp2);
      WinAssociateHelpInstance(ProgramHelpInstance(), hwnd);
      return 0;
    case WM_COMMAND:
      WinPostMsg(hwnd, WM_CLOSE, MPVOID, MPVOID);
      return 0;
    case WM_CLOSE:
      CommonDialogHandler(hwnd, msg, mp1, mp2);
      return 0;
    case WM_DESTROY:
      WinAssociateHelpInstance(0, hwnd);
      CommonDialogHandler(hwnd, msg, mp1, mp2);
      return 0;
    default:
      CommonDialogHandler(hwnd, msg, mp1, mp2);
      return WinDefDlgProc(hwnd, msg, mp1, mp2);
  }
}
