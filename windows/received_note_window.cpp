#include "windows/received_note_window.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "dialog/default_dialog_proc.h"
#include "dialog/dialog.h"
#include "dialog/editor_text.h"
#include "platform/dos/doscalls.h"
#include "resources/resource_ids.h"
#include "settings/debug_log.h"
#include "transport/host_address.h"
#include "transport/note_record.h"
#include "transport/transport.h"
#include "transport/user_messages.h"
#include "windows/received_note.h"
#include "windows/reply_window.h"

namespace {

// The host text read back for a reply, terminator included.
constexpr LONG REPLY_HOST_CAPACITY = 255;
// A quoted note's Len field is 16 bits wide.
constexpr std::size_t QUOTED_NOTE_LARGEST = 0xFFFF;

void ShowNote(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  if (PVOIDFROMMP(mp1) == nullptr) {
    return;
  }
  const ReceivedNote shown = TakeReceivedNote(mp1, mp2);
  WinSetDlgItemText(hwnd, RECEIVED_NAME_GROUP, shown.name.c_str());
  WinSetDlgItemText(hwnd, RECEIVED_HOST, shown.host.c_str());
  WinSetWindowText(hwnd, shown.title.c_str());
  WinSetDlgItemText(hwnd, RECEIVED_NOTE, shown.note.c_str());
}

// Opens a reply window addressed to the sender and returns it.
HWND OpenReply(HWND hwnd, ULONG* address) {
  const HWND reply = OpenDialog(DLG_REPLY, ReplyWindowProc, HWND_DESKTOP, nullptr);
  char host[REPLY_HOST_CAPACITY] = {};
  WinQueryDlgItemText(hwnd, RECEIVED_HOST, sizeof host, host);
  *address = ReplyAddress(host);
  return reply;
}

void Reply(HWND hwnd, bool includeNote) {
  ULONG address = UNRESOLVED_ADDRESS;
  const HWND reply = OpenReply(hwnd, &address);
  if (reply == 0) {
    return;
  }
  QuotedNoteRecord* quoted = includeNote ? MakeQuotedNoteRecord(hwnd, reply) : nullptr;
  WinPostMsg(reply, UM_REPLY_ADDRESS, MPFROMLONG(address), MPVOID);
  if (quoted != nullptr && !WinPostMsg(reply, UM_REPLY_QUOTE, MPFROMP(quoted), MPVOID)) {
    SubHeapFree(MessageHeap(), quoted, quoted->Len);
  }
}

}  // namespace

void LogUnshownNote(MPARAM record, MPARAM size) {
  TakeReceivedNote(record, size);
}

QuotedNoteRecord* MakeQuotedNoteRecord(HWND hwnd, HWND reply) {
  std::size_t length = 0;
  char* text = ExportEditorText(hwnd, RECEIVED_NOTE, &length);
  if (text == nullptr) {
    return nullptr;
  }
  length = std::min(length, QUOTED_NOTE_LARGEST - SEND_REQUEST_HEADER - 1);
  QuotedNoteRecord* quoted = MakeSendRequest(reply, std::string_view(text, length));
  std::free(text);
  return quoted;
}

ULONG ReplyAddress(const char* host) {
  ULONG address = UNRESOLVED_ADDRESS;
  ResolveHostAddress(host, &address);
  return address;
}

MRESULT ReceivedNoteWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case UM_NOTE_RECEIVED:
      ShowNote(hwnd, mp1, mp2);
      return 0;
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case RECEIVED_CLOSE:
          WinPostMsg(hwnd, WM_CLOSE, MPVOID, MPVOID);
          break;
        case RECEIVED_REPLY:
          Reply(hwnd, false);
          break;
        case RECEIVED_REPLY_INCLUDE:
          Reply(hwnd, true);
          break;
        default:
          break;
      }
      return 0;
    case WM_MINMAXFRAME:
      ShowUnlessMinimized(hwnd, RECEIVED_CLOSE, mp2);
      return 0;
    default:
      return DefaultDialogProc(hwnd, msg, mp1, mp2);
  }
}
