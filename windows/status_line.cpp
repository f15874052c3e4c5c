#include "windows/status_line.h"

#include "transport/status.h"

namespace {

// Every status text fits with room to spare.
constexpr std::size_t STATUS_TEXT_CAPACITY = 128;

}  // namespace

void ShowTransportStatus(HWND hwnd, ULONG statusLine, MPARAM code, MPARAM value) {
  char text[STATUS_TEXT_CAPACITY] = {};
  StatusText(LONGFROMMP(code), LONGFROMMP(value), text, sizeof text);
  WinSetDlgItemText(hwnd, statusLine, text);
}
