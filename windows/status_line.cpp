#include "windows/status_line.h"

#include <set>

#include "platform/win/announcement.h"
#include "transport/delivery_failure.h"
#include "transport/status.h"

namespace {

// Every status text fits with room to spare.
constexpr std::size_t STATUS_TEXT_CAPACITY = 128;

// The windows whose status line tells of a note not delivered. Main thread
// only; a handle is never given to another window, so one left here by a
// destroyed window matches nothing.
std::set<HWND>& LinesShowingFailure() {
  static std::set<HWND> windows;
  return windows;
}

}  // namespace

void ShowTransportStatus(HWND hwnd, ULONG statusLine, MPARAM code, MPARAM value) {
  const auto status = static_cast<ULONG>(LONGFROMMP(code));
  // The worker's going back to waiting follows every outcome at once, and
  // the next recipient's steps follow a failure: either would empty or
  // replace it before it could be read.
  if (IsDeliveryFailure(status)) {
    LinesShowingFailure().insert(hwnd);
  } else if (LinesShowingFailure().count(hwnd) != 0) {
    return;
  }
  char text[STATUS_TEXT_CAPACITY] = {};
  StatusText(status, LONGFROMMP(value), text, sizeof text);
  WinSetDlgItemText(hwnd, statusLine, text);
  // The outcome is said as it comes, where the focus is; the steps before
  // it (queued, connected) pass too quickly to be worth hearing.
  if (status == ST_SENT || IsDeliveryFailure(status)) {
    AnnounceText(hwnd, text);
  }
}

void BeginSendStatus(HWND hwnd) {
  LinesShowingFailure().erase(hwnd);
}
