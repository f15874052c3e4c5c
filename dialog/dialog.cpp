#include "dialog/dialog.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_set>

WindowRecord* SharedWindowRecord = nullptr;
std::atomic<HWND> MainWindowHandle{0};

namespace {

// The records handed to OpenDialog whose window has not taken them yet (a
// window takes its record at WM_INITDLG). Window thread only.
std::unordered_set<WindowRecord*>& PendingRecords() {
  static std::unordered_set<WindowRecord*> pending;
  return pending;
}

// Where a new window of the given size stands on a screen of the given
// size: at the next step of the shell's cascade when it fits there whole,
// else in the middle of the screen (pushed against an edge would leave it
// flush with two edges, or, kept on the screen at the top and right only,
// with its bottom below the screen once the cascade has stepped down). A
// window larger than the screen keeps its title bar at the top and its left
// edge on the screen.
void PlaceNewWindow(LONG width, LONG height, LONG* x, LONG* y) {
  SWP suggested;
  WinQueryTaskSizePos(0, 0, &suggested);
  const LONG screenHeight = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  const LONG screenWidth = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
  *x = suggested.x;
  *y = suggested.y;
  const bool fits = *x >= 0 && *y >= 0 && *x + width <= screenWidth && *y + height <= screenHeight;
  if (fits) {
    return;
  }
  *x = std::max<LONG>(0, (screenWidth - width) / 2);
  *y = height > screenHeight ? screenHeight - height : (screenHeight - height) / 2;
}

// Creation set-up: keep the record, place the window where the shell would
// put a new one, give it its icon.
void SetUpNewDialog(HWND hwnd, WindowRecord* record) {
  PendingRecords().erase(record);
  WinSetWindowPtr(hwnd, QWL_USER, record);
  if (record != nullptr) {
    record->windowData = nullptr;
  }

  RECTL rect;
  WinQueryWindowRect(hwnd, &rect);
  const LONG width = rect.xRight - rect.xLeft;
  const LONG height = rect.yTop - rect.yBottom;
  LONG x = 0;
  LONG y = 0;
  PlaceNewWindow(width, height, &x, &y);
  WinSetWindowPos(hwnd, 0, x, y, width, height, SWP_MOVE | SWP_SIZE);

  HPOINTER icon = WinLoadPointer(HWND_DESKTOP, NULLHANDLE, WinQueryWindowUShort(hwnd, QWS_ID));
  if (icon == 0) {
    icon = WinQuerySysPointer(HWND_DESKTOP, SPTR_APPICON, 0);
  }
  WinSendMsg(hwnd, WM_SETICON, MPFROMLONG(icon), MPVOID);
}

void ReleaseRecord(HWND hwnd) {
  auto* record = static_cast<WindowRecord*>(WinQueryWindowPtr(hwnd, QWL_USER));
  if (record == nullptr) {
    return;
  }
  std::free(record->windowData);
  if (record == SharedWindowRecord) {
    // Nobody may read the help instance through a released record.
    SharedWindowRecord = nullptr;
  }
  std::free(record);
  // With the word cleared, a second release finds null and returns instead of freeing twice.
  WinSetWindowPtr(hwnd, QWL_USER, nullptr);
}

}  // namespace

HWND OpenDialog(ULONG templateId, PFNWP procedure, HWND owner, WindowRecord* record,
                DialogForm form) {
  if (owner != 0 && WinQueryWindowUShort(owner, QWS_ID) == FID_CLIENT) {
    owner = WinQueryWindow(owner, QW_PARENT);
  }
  if (record != nullptr) {
    PendingRecords().insert(record);
  }
  const HWND hwnd = WinLoadDlg(form == DialogForm::Page ? owner : HWND_DESKTOP, owner, procedure,
                               NULLHANDLE, templateId, record);
  // A window that was never made never took its record.
  if (record != nullptr && PendingRecords().erase(record) != 0) {
    if (record == SharedWindowRecord) {
      SharedWindowRecord = nullptr;
    }
    std::free(record);
  }
  if (form == DialogForm::TopLevel) {
    WinShowWindow(hwnd, 1);
  }
  return hwnd;
}

MRESULT CommonDialogHandler(HWND hwnd, ULONG msg, MPARAM, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      SetUpNewDialog(hwnd, static_cast<WindowRecord*>(PVOIDFROMMP(mp2)));
      break;
    case WM_CLOSE:
      // Dismissing hides the dialog and ends a modal loop; destroying it brings the WM_DESTROY
      // that frees the record.
      WinDismissDlg(hwnd, DID_CANCEL);
      WinDestroyWindow(hwnd);
      break;
    case WM_DESTROY:
      ReleaseRecord(hwnd);
      break;
    default:
      break;
  }
  return 0;
}

WindowRecord* NewWindowRecord(Transport* transport) {
  auto* record = static_cast<WindowRecord*>(std::calloc(1, sizeof(WindowRecord)));
  if (record != nullptr) {
    record->transport = transport;
  }
  return record;
}

Transport* WindowTransport(HWND hwnd) {
  const auto* record = static_cast<const WindowRecord*>(WinQueryWindowPtr(hwnd, QWL_USER));
  return record != nullptr ? record->transport : nullptr;
}

HWND ProgramHelpInstance() {
  return SharedWindowRecord != nullptr ? SharedWindowRecord->helpInstance : 0;
}
