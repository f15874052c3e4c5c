#include "windows/send_note_window.h"

#include <cassert>
#include <cstdio>
#include <iterator>
#include <map>
#include <memory>

#include "book/address_book.h"
#include "book/presence/presence.h"
#include "dialog/default_dialog_proc.h"
#include "dialog/dialog.h"
#include "resources/resource_ids.h"
#include "settings/note_log.h"
#include "settings/profile.h"
#include "settings/settings.h"
#include "transport/transport.h"
#include "transport/transport_object.h"
#include "transport/user_messages.h"
#include "windows/note_texts.h"
#include "windows/recipient_names.h"
#include "windows/sent_note_log.h"
#include "windows/status_line.h"

namespace {

// The editor takes what a user types up to this many bytes.
constexpr LONG NOTE_TEXT_LIMIT = 2048;
// The note is read into this many bytes, terminator included.
constexpr LONG NOTE_CAPACITY = 4128;
// The list's own column widths, and where its split bar goes when none was
// saved: at this percentage of the list's width.
constexpr LONG HOST_COLUMN_WIDTH = 150;
constexpr LONG PORT_COLUMN_WIDTH = 50;
constexpr int SPLIT_PERCENT_OF_WIDTH = 50;
// Where the split bar stands until the saved position is applied.
constexpr LONG FIRST_SPLIT_POSITION = 88;

// Ctrl+Enter sends, wherever the focus is.
constexpr ACCEL SEND_ACCELERATORS[] = {
    {AF_VIRTUALKEY | AF_CONTROL, VK_NEWLINE, SEND_NOTE_SEND},
    {AF_VIRTUALKEY | AF_CONTROL, VK_ENTER, SEND_NOTE_SEND},
};

// The address book of each open Send Note window. Main thread only.
std::map<HWND, std::unique_ptr<NameList>>& OpenLists() {
  static std::map<HWND, std::unique_ptr<NameList>> lists;
  return lists;
}

NameList* ListOf(HWND hwnd) {
  const auto found = OpenLists().find(hwnd);
  return found != OpenLists().end() ? found->second.get() : nullptr;
}

void Create(HWND hwnd) {
  auto& slot = OpenLists()[hwnd];
  assert(slot == nullptr);
  slot = std::make_unique<NameList>();
  NameList* list = slot.get();
  BindNameList(list, hwnd, SEND_NOTE_NAMES);
  SetUpNameColumns(*list, HOST_COLUMN_WIDTH, PORT_COLUMN_WIDTH);
  ShowPresenceColumn(*list, hwnd);
  ContainerSetSplitBar(list->container, FIRST_SPLIT_POSITION);
  CreateNameHeap(list);
  LoadNameList(list);
  ShowPresence(*list, hwnd);
  // The first entry is preselected whether or not the list was sorted.
  if (NameEntry* first = FirstNameEntry(*list)) {
    SelectNameEntry(*list, first, true);
  }
  PlaceNameSplitBar(*list, SettingNumber(SET_SPLIT_PERCENT_SEND), SPLIT_PERCENT_OF_WIDTH);
  WinSendDlgItemMsg(hwnd, SEND_NOTE_TEXT, MLM_SETTEXTLIMIT, MPFROMLONG(NOTE_TEXT_LIMIT), MPVOID);
  // What the user types first is the note, never a press of Send.
  WinSetFocus(HWND_DESKTOP, WinWindowFromID(hwnd, SEND_NOTE_TEXT));
  WinSetDlgAccelerators(hwnd, SEND_ACCELERATORS, std::size(SEND_ACCELERATORS));
}

// One request per selected entry (its host may name several, separated by
// ';'), one note-log entry per selected entry whether it was queued or not;
// only the last entry's result decides the error text. Send with nobody
// selected says so and leaves the window open, even when it would close
// after sending: closed, it could not say so.
void Send(HWND hwnd) {
  NameList* list = ListOf(hwnd);
  NameEntry* first = list != nullptr ? FirstSelectedNameEntry(*list) : nullptr;
  if (first == nullptr) {
    WinSetDlgItemText(hwnd, SEND_NOTE_STATUS, NOBODY_SELECTED_TEXT);
    return;
  }
  char note[NOTE_CAPACITY] = {};
  WinQueryDlgItemText(hwnd, SEND_NOTE_TEXT, sizeof note, note);
  BeginSendStatus(hwnd);
  USHORT result = 0;
  int requests = 0;
  for (NameEntry* entry = first; entry != nullptr; entry = NextSelectedNameEntry(*list, entry)) {
    const ULONG port = NameEntryDeliveryPort(*entry, static_cast<ULONG>(ListenPort.load()));
    RememberRecipients(hwnd, port, entry->host.Text(), entry->displayName.Text());
    result = QueueNote(*WindowTransport(hwnd), hwnd, port, entry->host.Text(), note);
    if (result == 0) {
      requests += static_cast<int>(CountRecipients(entry->host.Text()));
    }
    LogNote(
        SentNoteLogText(AsctimeNow(), entry->displayName.Text(), entry->host.Text(), note).c_str());
  }
  EndSendStatus(hwnd, SEND_NOTE_STATUS, requests);
  if (result != 0) {
    WinSetDlgItemText(hwnd, SEND_NOTE_STATUS, SEND_ERROR_TEXT);
  }
  if (SettingIsOn(SET_CLOSE_AFTER_SEND)) {
    WinPostMsg(hwnd, WM_CLOSE, MPVOID, MPVOID);
  }
}

// Empties the list, destroys its heap and forgets it; with keepSplitBar the
// split bar's position is saved first, in pixels, whatever the key's name
// says.
void ReleaseList(HWND hwnd, bool keepSplitBar) {
  const auto found = OpenLists().find(hwnd);
  if (found == OpenLists().end()) {
    return;
  }
  NameList* list = found->second.get();
  StopFollowingCopies(hwnd);
  const LONG splitBar = QueryNameSplitBar(*list);
  CloseNameList(list);
  OpenLists().erase(found);
  if (keepSplitBar) {
    char position[16];
    std::snprintf(position, sizeof position, "%d", static_cast<int>(splitBar));
    SetSettingValue(SET_SPLIT_PERCENT_SEND, position);
    SettingWrite(SET_SPLIT_PERCENT_SEND, position);
  }
}

}  // namespace

MRESULT SendNoteWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      DefaultDialogProc(hwnd, msg, mp1, mp2);
      Create(hwnd);
      return 0;
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case SEND_NOTE_SEND:
          Send(hwnd);
          break;
        case SEND_NOTE_CLOSE:
        case DID_CANCEL:  // Escape.
          WinPostMsg(hwnd, WM_CLOSE, MPVOID, MPVOID);
          break;
        default:
          break;
      }
      return 0;
    case WM_CLOSE:
      ReleaseList(hwnd, true);
      return DefaultDialogProc(hwnd, msg, mp1, mp2);
    case WM_CONTROL:
      if (SHORT1FROMMP(mp1) == SEND_NOTE_TEXT && SHORT2FROMMP(mp1) == MLN_OVERFLOW) {
        ShowNoteFull(hwnd, SEND_NOTE_STATUS, LONGFROMMP(mp2));
        return 0;
      }
      return DefaultDialogProc(hwnd, msg, mp1, mp2);
    case WM_DESTROY:
      // A window destroyed without being closed gives its list back too.
      ReleaseList(hwnd, false);
      ForgetSendStatus(hwnd);
      return DefaultDialogProc(hwnd, msg, mp1, mp2);
    case UM_TRANSPORT_STATUS:
      ShowTransportStatus(hwnd, SEND_NOTE_STATUS, mp1, mp2);
      return 0;
    case UM_PRESENCE_CHANGED:
      if (const NameList* list = ListOf(hwnd)) {
        ShowPresence(*list, hwnd);
      }
      return 0;
    case WM_MINMAXFRAME:
      ShowUnlessMinimized(hwnd, SEND_NOTE_STATUS, mp2);
      return 0;
    default:
      return DefaultDialogProc(hwnd, msg, mp1, mp2);
  }
}
