#include "windows/received_note_window.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>

#include "book/reply_port.h"
#include "dialog/default_dialog_proc.h"
#include "dialog/dialog.h"
#include "dialog/editor_text.h"
#include "platform/text/shown_text.h"
#include "platform/win/announcement.h"
#include "resources/resource_ids.h"
#include "transport/host_address.h"
#include "transport/note_record.h"
#include "transport/received_note.h"
#include "transport/status.h"
#include "transport/transport_object.h"
#include "transport/user_messages.h"
#include "windows/received_note.h"
#include "windows/reply_window.h"

namespace {

// The host text read back for a reply, terminator included.
constexpr LONG REPLY_HOST_CAPACITY = 255;
// A quoted note's Len field is 16 bits wide.
constexpr std::size_t QUOTED_NOTE_LARGEST = 0xFFFF;

// The sender of the note a window shows, and whether the note counts
// against the sender's share of the notes held. The sender's own address
// is what a reply goes to: turning a shown host name back into an address
// would wait for the resolver on the window thread. Window thread only.
struct ShownSender {
  ULONG address;
  NoteHold hold;
  std::string name;
};
std::unordered_map<HWND, ShownSender>& ShownSenders() {
  static std::unordered_map<HWND, ShownSender> senders;
  return senders;
}

// The note is the window's from here: its hold stays with the window until
// it closes (or shows another note), the rest goes back once it is read.
void ShowNote(HWND hwnd, ReceivedNote* given) {
  if (given == nullptr || given->Empty()) {
    return;
  }
  ReceivedNote note = std::move(*given);
  NoteHold hold = note.TakeHold();
  const ShownNote shown = ReadReceivedNote(std::move(note));
  // A reply looks for its writer's copy among those found on the network.
  WatchCopiesOnNetwork();
  ShownSenders()[hwnd] = ShownSender{shown.peerAddress, std::move(hold), shown.texts.name};
  // What the sender chose is shown as plain characters: no control or
  // direction override in a name, a host or a note can dress it up as
  // something else, and a zero byte does not end what is shown.
  WinSetDlgItemText(hwnd, RECEIVED_NAME_GROUP, ShownText(shown.texts.name).c_str());
  WinSetDlgItemText(hwnd, RECEIVED_HOST, ShownText(shown.texts.host).c_str());
  WinSetWindowText(hwnd, shown.texts.title.c_str());
  WinSetDlgItemText(hwnd, RECEIVED_NOTE, ShownText(shown.texts.note, LineBreaks::Kept).c_str());
  // The host line and the sender in the frame's title are no controls the
  // focus reaches: a screen reader says them with the window's title.
  const std::string fromWhom =
      "Note From: " + ShownText(shown.texts.host) + ", " + ShownText(shown.texts.name);
  DescribeForReader(hwnd, fromWhom.c_str());
}

void ForgetSender(HWND hwnd) {
  ShownSenders().erase(hwnd);
}

// Opens a reply window addressed to the sender and returns it.
HWND OpenReply(HWND hwnd, ULONG* address) {
  const HWND reply =
      OpenDialog(DLG_REPLY, ReplyWindowProc, HWND_DESKTOP, NewWindowRecord(WindowTransport(hwnd)));
  const auto sender = ShownSenders().find(hwnd);
  if (sender != ShownSenders().end()) {
    *address = sender->second.address;
  } else {
    char host[REPLY_HOST_CAPACITY] = {};
    WinQueryDlgItemText(hwnd, RECEIVED_HOST, sizeof host, host);
    *address = ReplyAddress(host);
  }
  return reply;
}

void Reply(HWND hwnd, bool includeNote) {
  ULONG address = UNRESOLVED_ADDRESS;
  const HWND reply = OpenReply(hwnd, &address);
  if (reply == 0) {
    return;
  }
  const auto sender = ShownSenders().find(hwnd);
  char dotted[16] = {};
  FormatDottedAddress(address, dotted, sizeof dotted);
  AddressReplyTo(reply, sender != ShownSenders().end() ? sender->second.name : std::string(),
                 dotted);
  Transport& transport = *WindowTransport(hwnd);
  QuotedNoteRecord* quoted = includeNote ? MakeQuotedNoteRecord(transport, hwnd, reply) : nullptr;
  WinPostMsg(reply, UM_REPLY_ADDRESS, MPFROMLONG(address), MPVOID);
  // The quoted record is the reply window's once the post is taken; should
  // that window go before the message reaches it, the queue gives the
  // record back to the transport.
  if (quoted != nullptr && !WinPostRecordMsg(reply, UM_REPLY_QUOTE, MPFROMP(quoted), MPVOID,
                                             transport.SendRequestRelease())) {
    transport.FreeSendRequest(quoted);
  }
}

}  // namespace

void LogUnshownNote(ReceivedNote note) {
  ReadReceivedNote(std::move(note));
}

QuotedNoteRecord* MakeQuotedNoteRecord(Transport& transport, HWND hwnd, HWND reply) {
  std::size_t length = 0;
  char* text = ExportEditorText(hwnd, RECEIVED_NOTE, &length);
  if (text == nullptr) {
    return nullptr;
  }
  length = std::min(length, QUOTED_NOTE_LARGEST - SEND_REQUEST_HEADER - 1);
  QuotedNoteRecord* quoted = transport.MakeSendRequest(reply, std::string_view(text, length));
  std::free(text);
  return quoted;
}

ULONG ReplyAddress(const char* host) {
  ULONG address = UNRESOLVED_ADDRESS;
  ReadDottedAddress(host, &address);
  return address;
}

MRESULT ReceivedNoteWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case UM_NOTE_RECEIVED:
      ShowNote(hwnd, static_cast<ReceivedNote*>(PVOIDFROMMP(mp1)));
      return 0;
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case RECEIVED_CLOSE:
        case DID_CANCEL:  // Escape.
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
    case WM_DESTROY:
      ForgetSender(hwnd);
      return DefaultDialogProc(hwnd, msg, mp1, mp2);
    default:
      return DefaultDialogProc(hwnd, msg, mp1, mp2);
  }
}
