#include "windows/reply_window.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>

#include "book/reply_port.h"
#include "dialog/default_dialog_proc.h"
#include "dialog/dialog.h"
#include "dialog/editor_text.h"
#include "platform/dos/doscalls.h"
#include "platform/text/shown_text.h"
#include "platform/win/announcement.h"
#include "resources/resource_ids.h"
#include "settings/debug_log.h"
#include "settings/settings.h"
#include "transport/note_record.h"
#include "transport/status.h"
#include "transport/transport.h"
#include "transport/transport_object.h"
#include "transport/user_messages.h"
#include "windows/status_line.h"

namespace {

// The editor takes what a user types up to this many bytes.
constexpr LONG REPLY_TEXT_LIMIT = 2048;
// Working buffers of Send, terminators included.
constexpr LONG RECIPIENT_CAPACITY = 255;
constexpr LONG REPLY_CAPACITY = 4096;
// A host name or dotted address fits with room to spare.
constexpr std::size_t HOST_TEXT_CAPACITY = 512;

// Ctrl+Enter sends, wherever the focus is.
constexpr ACCEL SEND_ACCELERATORS[] = {
    {AF_VIRTUALKEY | AF_CONTROL, VK_NEWLINE, REPLY_SEND},
    {AF_VIRTUALKEY | AF_CONTROL, VK_ENTER, REPLY_SEND},
};

// Shown instead of sending a reply that would come back to this copy: the
// status line says that it was not sent, the box over the window why and
// what to do, at a length the line could not show.
constexpr const char* REPLY_TO_ITSELF_STATUS = "Reply not sent";
constexpr const char* REPLY_TO_ITSELF_TITLE = "Reply not sent";
constexpr const char* REPLY_TO_ITSELF_TEXT =
    "This reply would come back to this copy of Jotnet/2: the address book has no port of the "
    "writer's own copy at that host, and no copy of theirs was found on the network.\n\n"
    "Add the writer on the Names page with the port their copy listens on (with \"Port 6711\" "
    "off), then press Send again.";

// The port each open reply window sends to; a window without one sends to
// this copy's own port. Main thread only.
std::map<HWND, ULONG>& ReplyPorts() {
  static std::map<HWND, ULONG> ports;
  return ports;
}

ULONG PortOf(HWND hwnd) {
  const auto found = ReplyPorts().find(hwnd);
  return found != ReplyPorts().end() ? found->second : static_cast<ULONG>(ListenPort.load());
}

void ShowRecipient(HWND hwnd, MPARAM address) {
  char host[HOST_TEXT_CAPACITY] = {};
  HostDisplayName(WindowTransport(hwnd)->Lookups(), LONGFROMMP(address), host, sizeof host);
  WinSetDlgItemText(hwnd, REPLY_HOST, ShownText(host).c_str());
  // The title ends at "Reply To:"; a screen reader says where to with it.
  const std::string destination = "Reply To: " + ShownText(host);
  DescribeForReader(hwnd, destination.c_str());
}

// The quoted note, then the separator on a line of its own at its end; the
// record goes back to the transport whatever happens.
void ShowQuote(HWND hwnd, MPARAM mp1) {
  auto* quoted = static_cast<QuotedNoteRecord*>(PVOIDFROMMP(mp1));
  if (quoted == nullptr) {
    return;
  }
  WinSetDlgItemText(hwnd, REPLY_TEXT, ShownText(quoted->Data, LineBreaks::Kept).c_str());
  const auto end =
      static_cast<IPT>(WinSendDlgItemMsg(hwnd, REPLY_TEXT, MLM_QUERYTEXTLENGTH, MPVOID, MPVOID));
  ImportEditorText(hwnd, REPLY_TEXT, end, REPLY_SEPARATOR, std::strlen(REPLY_SEPARATOR));
  // A long quote would leave no room to type under the usual limit: the
  // limit grows by the quote, up to what Send reads of the field.
  const auto quotedLength =
      static_cast<LONG>(WinSendDlgItemMsg(hwnd, REPLY_TEXT, MLM_QUERYTEXTLENGTH, MPVOID, MPVOID));
  const LONG limit = std::min(REPLY_CAPACITY - 1, quotedLength + REPLY_TEXT_LIMIT);
  if (limit > REPLY_TEXT_LIMIT) {
    WinSendDlgItemMsg(hwnd, REPLY_TEXT, MLM_SETTEXTLIMIT, MPFROMLONG(limit), MPVOID);
  }
  // The reply is typed below the separator.
  WinSendDlgItemMsg(hwnd, REPLY_TEXT, MLM_SETSEL, MPFROMLONG(-1), MPFROMLONG(-1));
  const APIRET rc = WindowTransport(hwnd)->FreeSendRequest(quoted);
  WriteDebugLineF("RC from DosSubFreeMem = %d", static_cast<int>(rc));
}

void Send(HWND hwnd) {
  char recipient[RECIPIENT_CAPACITY] = {};
  WinQueryDlgItemText(hwnd, REPLY_HOST, sizeof recipient, recipient);
  char reply[REPLY_CAPACITY] = {};
  WinQueryDlgItemText(hwnd, REPLY_TEXT, sizeof reply, reply);
  const ULONG port = PortOf(hwnd);
  if (ReplyReachesThisCopy(*WindowTransport(hwnd), recipient, port)) {
    WinSetDlgItemText(hwnd, REPLY_STATUS, REPLY_TO_ITSELF_STATUS);
    WriteDebugLineF("Reply to [%.200s] port %u not sent: this copy listens there", recipient,
                    static_cast<unsigned>(port));
    WinMessageBox(HWND_DESKTOP, hwnd, REPLY_TO_ITSELF_TEXT, REPLY_TO_ITSELF_TITLE, DLG_REPLY,
                  MB_OK | MB_INFORMATION | MB_MOVEABLE);
    return;
  }
  BeginSendStatus(hwnd);
  const USHORT result = QueueNote(*WindowTransport(hwnd), hwnd, port, recipient, reply);
  EndSendStatus(hwnd, REPLY_STATUS, result == 0 ? static_cast<int>(CountRecipients(recipient)) : 0);
  if (result != 0) {
    WinSetDlgItemText(hwnd, REPLY_STATUS, SEND_ERROR_TEXT);
    return;
  }
  // Enter now closes the window instead of sending the reply again.
  WinSendDlgItemMsg(hwnd, REPLY_CANCEL, BM_SETDEFAULT, MPFROMSHORT(1), MPVOID);
  if (SettingIsOn(SET_CLOSE_AFTER_REPLY)) {
    WinPostMsg(hwnd, WM_CLOSE, MPVOID, MPVOID);
  }
}

}  // namespace

void AddressReplyTo(HWND reply, std::string_view writer, std::string_view host) {
  ReplyPorts()[reply] = ReplyPortFor(writer, host).port;
}

MRESULT ReplyWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      DefaultDialogProc(hwnd, msg, mp1, mp2);
      WinSendDlgItemMsg(hwnd, REPLY_TEXT, MLM_SETTEXTLIMIT, MPFROMLONG(REPLY_TEXT_LIMIT), MPVOID);
      WinSetFocus(HWND_DESKTOP, WinWindowFromID(hwnd, REPLY_TEXT));
      WinSetDlgAccelerators(hwnd, SEND_ACCELERATORS, std::size(SEND_ACCELERATORS));
      return 0;
    case UM_REPLY_ADDRESS:
      ShowRecipient(hwnd, mp1);
      return 0;
    case UM_REPLY_QUOTE:
      ShowQuote(hwnd, mp1);
      return 0;
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case REPLY_SEND:
          Send(hwnd);
          break;
        case REPLY_CANCEL:
        case DID_CANCEL:  // Escape.
          WinPostMsg(hwnd, WM_CLOSE, MPVOID, MPVOID);
          break;
        default:
          break;
      }
      return 0;
    case UM_TRANSPORT_STATUS:
      ShowTransportStatus(hwnd, REPLY_STATUS, mp1, mp2);
      return 0;
    case WM_MINMAXFRAME:
      ShowUnlessMinimized(hwnd, REPLY_SEND, mp2);
      return 0;
    case WM_CONTROL:
      if (SHORT1FROMMP(mp1) == REPLY_TEXT && SHORT2FROMMP(mp1) == MLN_OVERFLOW) {
        ShowNoteFull(hwnd, REPLY_STATUS, LONGFROMMP(mp2));
        return 0;
      }
      return DefaultDialogProc(hwnd, msg, mp1, mp2);
    case WM_DESTROY:
      ReplyPorts().erase(hwnd);
      ForgetSendStatus(hwnd);
      return DefaultDialogProc(hwnd, msg, mp1, mp2);
    default:
      return DefaultDialogProc(hwnd, msg, mp1, mp2);
  }
}
