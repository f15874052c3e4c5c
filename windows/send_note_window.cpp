#include "windows/send_note_window.h"

#include <cassert>
#include <cstdio>
#include <iterator>
#include <map>
#include <memory>

#include "book/address_book.h"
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
  ContainerSetSplitBar(list->container, FIRST_SPLIT_POSITION);
  CreateNameHeap(list);
  LoadNameList(list);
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
// only the last entry's result decides the error text.
void Send(HWND hwnd) {
  NameList* list = ListOf(hwnd);
  char note[NOTE_CAPACITY] = {};
  WinQueryDlgItemText(hwnd, SEND_NOTE_TEXT, sizeof note, note);
  BeginSendStatus(hwnd);
  USHORT result = 0;
  for (NameEntry* entry = list != nullptr ? FirstSelectedNameEntry(*list) : nullptr;
       entry != nullptr; entry = NextSelectedNameEntry(*list, entry)) {
    const ULONG port = NameEntryDeliveryPort(*entry, static_cast<ULONG>(ListenPort.load()));
    RememberRecipients(hwnd, port, entry->host.Text(), entry->displayName.Text());
    result = QueueNote(*WindowTransport(hwnd), hwnd, port, entry->host.Text(), note);
    LogNote(
        SentNoteLogText(AsctimeNow(), entry->displayName.Text(), entry->host.Text(), note).c_str());
  }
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
    case WM_DESTROY:
      // A window destroyed without being closed gives its list back too.
      ReleaseList(hwnd, false);
      return DefaultDialogProc(hwnd, msg, mp1, mp2);
    case UM_TRANSPORT_STATUS:
      ShowTransportStatus(hwnd, SEND_NOTE_STATUS, mp1, mp2);
      return 0;
    case WM_MINMAXFRAME:
      ShowUnlessMinimized(hwnd, SEND_NOTE_STATUS, mp2);
      return 0;
    default:
      return DefaultDialogProc(hwnd, msg, mp1, mp2);
  }
}
