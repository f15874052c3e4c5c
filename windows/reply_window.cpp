// The reply window as far as it goes for now: it opens, gives back every
// quoted note it is handed, and closes on any of its buttons. Composing and
// sending the reply is not part of it yet.
#include "windows/reply_window.h"

#include "platform/dos/doscalls.h"
#include "settings/debug_log.h"
#include "transport/note_record.h"
#include "transport/transport.h"
#include "transport/user_messages.h"
#include "windows/close_only_dialog.h"

namespace {

void ReleaseQuote(MPARAM mp1) {
  auto* quoted = static_cast<QuotedNoteRecord*>(PVOIDFROMMP(mp1));
  if (quoted != nullptr) {
    const APIRET rc = SubHeapFree(MessageHeap(), quoted, quoted->Len);
    WriteDebugLineF("RC from DosSubFreeMem = %d", static_cast<int>(rc));
  }
}

}  // namespace

MRESULT ReplyWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case UM_REPLY_ADDRESS:
      return 0;
    case UM_REPLY_QUOTE:
      ReleaseQuote(mp1);
      return 0;
    default:
      return CloseOnlyDialogProc(hwnd, msg, mp1, mp2);
  }
}
