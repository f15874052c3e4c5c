#include "shell/main_window.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdlib>
#include <string>
#include <utility>

#include "book/presence/presence.h"
#include "config/about_box.h"
#include "config/config_window.h"
#include "dialog/default_dialog_proc.h"
#include "dialog/dialog.h"
#include "platform/dos/doscalls.h"
#include "resources/resource_ids.h"
#include "settings/debug_log.h"
#include "settings/settings.h"
#include "shell/desktop_alerts.h"
#include "shell/main_window_forms.h"
#include "shell/network_presence.h"
#include "shell/note_log_waiting.h"
#include "shell/note_window_pace.h"
#include "shell/single_instance.h"
#include "shell/waiting_notes.h"
#include "transport/delivery_failure.h"
#include "transport/received_note.h"
#include "transport/status.h"
#include "transport/transport.h"
#include "transport/transport_object.h"
#include "transport/user_messages.h"
#include "windows/auto_reply_display.h"
#include "windows/history_window.h"
#include "windows/received_note_window.h"
#include "windows/send_note_window.h"

namespace {

constexpr const char* POSITION_APPLICATION = "Jotnet/2";
constexpr const char* POSITION_KEY = "WINDOW_POS";
constexpr const char* NAME_PROMPT =
    "Your name is not set.  Config screen will be displayed, please set your name.";
constexpr const char* NAME_PROMPT_TITLE = "Name not Set";
constexpr ULONG POPUP_FLAGS = PU_HCONSTRAIN | PU_VCONSTRAIN | PU_MOUSEBUTTON1 | PU_KEYBOARD;
// The version text is copied with its terminator into at most this many bytes.
constexpr LONG VERSION_TEXT_CAPACITY = 32;
// The status list keeps this many of its newest lines above the top one.
constexpr LONG STATUS_LINES_IN_VIEW = 5;

// The popup menu's commands and the buttons they stand for.
struct MenuCommand {
  ULONG menu;
  ULONG button;
};
constexpr MenuCommand MENU_COMMANDS[] = {
    {CMD_MENU_SEND, MAIN_SEND},   {CMD_MENU_CONFIG, MAIN_CONFIG}, {CMD_MENU_CLEAR, MAIN_CLEAR},
    {CMD_MENU_ABOUT, MAIN_ABOUT}, {CMD_MENU_EXIT, MAIN_EXIT},
};

// The windows that Clear closes, in the order it closes them.
constexpr ULONG CLEARED_WINDOWS[] = {DLG_RECEIVED_NOTE, DLG_AUTOREPLY_DISPLAY};

bool TransportStarted = false;
HWND PopupMenu = 0;
// Set once an exit has begun: notes that still arrive are not shown.
std::atomic<bool> Closing{false};

// The program's transport, which the main window was handed at its
// creation.
Transport& TransportOf(HWND hwnd) {
  Transport* transport = WindowTransport(hwnd);
  assert(transport != nullptr && "the main window is made with the program's transport");
  return *transport;
}

void StartTransport(HWND hwnd) {
  if (TransportStarted) {
    return;
  }
  Transport& transport = TransportOf(hwnd);
  transport.SockInit(static_cast<ULONG>(ListenPort.load()), hwnd);
  // Only SLOT_COUNT - 1 additional workers can ever start; asking for more
  // would only make calls that fail.
  const int threads = std::min(SettingNumber(SET_THREADS), SLOT_COUNT - 1);
  for (int i = 1; i <= threads; ++i) {
    transport.SockInit(static_cast<ULONG>(i), hwnd);
  }
  TransportStarted = true;
}

void Create(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  auto* record = static_cast<WindowRecord*>(PVOIDFROMMP(mp2));
  if (record == nullptr) {
    record = static_cast<WindowRecord*>(std::calloc(1, sizeof(WindowRecord)));
  }
  DefaultDialogProc(hwnd, WM_INITDLG, mp1, MPFROMP(record));
  MainWindowHandle = hwnd;
  Closing.store(false);

  char version[VERSION_TEXT_CAPACITY] = {};
  WinQueryDlgItemText(hwnd, MAIN_VERSION_TEXT, VERSION_TEXT_CAPACITY, version);
  SetVersionText(version);
  // The label's text is the version peers know; the user reads the one
  // that names the system this copy runs on.
  WinSetDlgItemText(hwnd, MAIN_VERSION_TEXT, ShownVersionText().c_str());

  ReadAllSettings();
  StartTransport(hwnd);
  TakeUpStoredPlacement(hwnd);
  StartDesktopAlerts(hwnd);
  UpdateAnnouncement();
  StartWaitingNotes(hwnd);

  if (SettingValue(SET_MY_NAME).empty()) {
    WinMessageBox(HWND_DESKTOP, hwnd, NAME_PROMPT, NAME_PROMPT_TITLE, DLG_MAIN,
                  MB_OK | MB_INFORMATION | MB_MOVEABLE);
    WinPostMsg(hwnd, WM_COMMAND, MPFROMSHORT(MAIN_CONFIG), MPFROM2SHORT(CMDSRC_OTHER, 0));
  }
}

void RunModal(ULONG templateId, PFNWP procedure, HWND owner) {
  const HWND dialog =
      OpenDialog(templateId, procedure, owner, NewWindowRecord(WindowTransport(owner)));
  if (dialog != 0) {
    WinProcessDlg(dialog);
  }
}

void ClearNoteWindows() {
  for (ULONG id : CLEARED_WINDOWS) {
    HWND found;
    do {
      // Each pass searches afresh, since the window found last is gone by now. WM_CLOSE is sent
      // for that reason: a posted one would still be waiting, and the same window would be found
      // again.
      found = WinWindowFromID(HWND_DESKTOP, id);
      WriteDebugLineF("hwnd=%d", static_cast<int>(found));
      if (found != 0) {
        WinSendMsg(found, WM_CLOSE, MPVOID, MPVOID);
        // Every such window destroys itself on WM_CLOSE; one that did not
        // would otherwise be found again and again.
        if (WinIsWindow(0, found)) {
          WinDestroyWindow(found);
        }
      }
    } while (found != 0);
  }
}

void Command(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  const ULONG command = SHORT1FROMMP(mp1);
  for (const MenuCommand& entry : MENU_COMMANDS) {
    if (entry.menu == command) {
      WinPostMsg(hwnd, WM_COMMAND, MPFROMSHORT(static_cast<USHORT>(entry.button)), mp2);
      return;
    }
  }
  switch (command) {
    case MAIN_SEND:
      RunModal(DLG_SEND_NOTE, SendNoteWindowProc, hwnd);
      break;
    case MAIN_CONFIG:
      RunModal(DLG_CONFIG, ConfigWindowProc, hwnd);
      break;
    case MAIN_ABOUT:
      RunModal(DLG_ABOUT, AboutBoxProc, hwnd);
      break;
    case MAIN_CLEAR:
      ClearNoteWindows();
      break;
    case MAIN_EXIT:
      WinPostMsg(hwnd, WM_CLOSE, MPVOID, MPVOID);
      break;
    case CMD_RAISE_MAIN:
      WinRaiseWindow(hwnd);
      MainWindowRaised();
      break;
    case CMD_TRAY_CLICK:
      TrayClicked(hwnd);
      break;
    case CMD_MENU_MAXIMIZE:
      MaximizeForm(hwnd);
      break;
    case CMD_MENU_HISTORY:
      OpenHistoryWindow(WindowTransport(hwnd));
      NoteHistoryOpened();
      break;
    case CMD_MENU_SEND_WAITING:
      SendWaitingNotes(hwnd);
      break;
    default:
      break;
  }
}

void Close(HWND hwnd) {
  BeginClosing(TransportOf(hwnd));
  WinStoreWindowPos(POSITION_APPLICATION, POSITION_KEY, hwnd);
  WriteDebugLine("Saving Window Location/Position");
  WinPostMsg(hwnd, WM_QUIT, MPVOID, MPVOID);
}

// From the keyboard, the menu opens with its first item selected.
void ShowPopupMenu(HWND hwnd, MPARAM mp1, bool fromKeyboard) {
  if (PopupMenu == 0) {
    PopupMenu = WinLoadMenu(HWND_OBJECT, NULLHANDLE, MENU_MAIN_POPUP);
  }
  const auto x = static_cast<SHORT>(SHORT1FROMMP(mp1));
  const auto y = static_cast<SHORT>(SHORT2FROMMP(mp1));
  if (fromKeyboard) {
    WinPopupMenu(hwnd, hwnd, PopupMenu, x, y, CMD_MENU_SEND, POPUP_FLAGS | PU_SELECTITEM);
  } else {
    WinPopupMenu(hwnd, hwnd, PopupMenu, x, y, 0, POPUP_FLAGS);
  }
}

void ShowStatus(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  if (!SettingIsOn(SET_SEND_STATUS)) {
    return;
  }
  char text[128] = {};
  StatusText(LONGFROMMP(mp1), LONGFROMMP(mp2), text, sizeof text);
  if (text[0] != '\0') {
    WinSendDlgItemMsg(hwnd, MAIN_STATUS_LIST, LM_INSERTITEM,
                      MPFROMLONG(static_cast<ULONG>(LIT_END)), MPFROMP(text));
  }
  auto count = static_cast<LONG>(
      WinSendDlgItemMsg(hwnd, MAIN_STATUS_LIST, LM_QUERYITEMCOUNT, MPVOID, MPVOID));
  // New lines go in at the end, so the deleted item, index 0, is the oldest. One deletion is
  // enough to hold the limit, because a call adds at most one line.
  if (count > SettingNumber(SET_SEND_LINES)) {
    WinSendDlgItemMsg(hwnd, MAIN_STATUS_LIST, LM_DELETEITEM, MPVOID, MPVOID);
    count = static_cast<LONG>(
        WinSendDlgItemMsg(hwnd, MAIN_STATUS_LIST, LM_QUERYITEMCOUNT, MPVOID, MPVOID));
  }
  WinSendDlgItemMsg(hwnd, MAIN_STATUS_LIST, LM_SETTOPINDEX,
                    MPFROMLONG(static_cast<ULONG>(count - STATUS_LINES_IN_VIEW)), MPVOID);
}

void SoundTone() {
  if (SettingIsOn(SET_BEEP)) {
    // Negative settings become 0 first; cast directly to unsigned, -1 would turn into a huge
    // number.
    DosBeep(static_cast<ULONG>(std::max(0, SettingNumber(SET_FREQUENCY))),
            static_cast<ULONG>(std::max(0, SettingNumber(SET_DURATION))));
  }
}

// Opens the window that shows a record and hands the record over. The
// record is sent rather than posted: a posted one would be dropped, with the
// note it carries, if the window were closed (by Clear, say) before the post
// reached it. If no window can be made, the record is shown the only other
// way there is: written to the note log, then freed.
void OpenNoteWindowNow(HWND hwnd, ULONG templateId, PFNWP procedure, ReceivedNote note,
                       bool deactivate, void (*fallback)(ReceivedNote)) {
  const HWND window =
      OpenDialog(templateId, procedure, HWND_DESKTOP, NewWindowRecord(WindowTransport(hwnd)));
  if (window == 0) {
    WriteDebugLineF("No window for note record, template %u", static_cast<unsigned>(templateId));
    fallback(std::move(note));
    return;
  }
  if (deactivate) {
    WinSetWindowPos(window, HWND_BOTTOM, 0, 0, 0, 0, SWP_DEACTIVATE);
  }
  AlertNoteWindow(templateId, window, note);
  WinSendMsg(window, UM_NOTE_RECEIVED, MPFROMP(&note), MPVOID);
}

// The note a UM_NOTE_RECEIVED or UM_AUTOREPLY_RECEIVED message carries,
// owned from here on.
ReceivedNote TakeNote(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return ReceivedNote(TransportOf(hwnd), msg, mp1, mp2);
}

// Under a flood of notes, each window waits for its turn (note_window_pace.h);
// the note is taken from its message once its turn has come.
void OpenNoteWindow(HWND hwnd, ULONG templateId, PFNWP procedure, ULONG msg, MPARAM mp1, MPARAM mp2,
                    bool deactivate, void (*fallback)(ReceivedNote)) {
  RestBeforeNoteWindow();
  NoteWindowBegun();
  OpenNoteWindowNow(hwnd, templateId, procedure, TakeNote(hwnd, msg, mp1, mp2), deactivate,
                    fallback);
  NoteWindowMade();
}

}  // namespace

void SetTransportStarted(bool started) {
  TransportStarted = started;
}

void BeginClosing(Transport& transport) {
  transport.StopAnswering();
  Closing.store(true);
}

void ReleaseQueuedNotes(HWND hwnd) {
  QMSG message;
  while (WinPeekMsg(0, &message, hwnd, UM_NOTE_RECEIVED, UM_AUTOREPLY_RECEIVED, PM_REMOVE)) {
    ReceivedNote note = TakeNote(hwnd, message.msg, message.mp1, message.mp2);
    if (message.msg == UM_NOTE_RECEIVED) {
      LogUnshownNote(std::move(note));
    } else if (message.msg == UM_AUTOREPLY_RECEIVED) {
      LogUnshownAutoReply(std::move(note));
    }
  }
}

MRESULT MainWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      Create(hwnd, mp1, mp2);
      return 0;
    case WM_COMMAND:
      Command(hwnd, mp1, mp2);
      return 0;
    case WM_CLOSE:
      Close(hwnd);
      return 0;
    case WM_DESTROY:
      StopFollowingCopies(hwnd);
      StopWaitingNotes();
      StopDesktopAlerts();
      DefaultDialogProc(hwnd, msg, mp1, mp2);
      MainWindowHandle = 0;
      return 0;
    case WM_MOVE:
      FollowMove(hwnd);
      return 0;
    case WM_MINMAXFRAME:
      SwitchForm(hwnd, static_cast<SWP*>(PVOIDFROMMP(mp2)));
      return 0;
    case WM_BUTTON1DBLCLK:
      WinPostMsg(hwnd, WM_COMMAND, MPFROMSHORT(MAIN_SEND), MPFROM2SHORT(CMDSRC_OTHER, 0));
      return 0;
    case WM_BUTTON2DOWN:
    case WM_CONTEXTMENU:
      ShowPopupMenu(hwnd, mp1, msg == WM_CONTEXTMENU);
      return 0;
    case UM_TRANSPORT_STATUS:
      ShowStatus(hwnd, mp1, mp2);
      FollowListenerStatus(hwnd, ListenPort.load(), LONGFROMMP(mp1), LONGFROMMP(mp2));
      AlertRefusedNotes(hwnd, LONGFROMMP(mp1), LONGFROMMP(mp2));
      FollowNoteLogStatus(hwnd, LONGFROMMP(mp1));
      return 0;
    case WM_TIMER:
      if (!RetryNoteLogTimer(hwnd, LONGFROMMP(mp1))) {
        return DefaultDialogProc(hwnd, msg, mp1, mp2);
      }
      return 0;
    case UM_NOTES_IN_HISTORY:
      AlertNotesInHistory(hwnd);
      return 0;
    case UM_DELIVERY_FAILED:
      if (Closing.load()) {
        FreeDeliveryFailure(TransportOf(hwnd), static_cast<DeliveryFailure*>(PVOIDFROMMP(mp1)));
        return 0;
      }
      NoteDeliveryFailed(hwnd, mp1, mp2);
      AlertDeliveryFailure(hwnd, mp1, mp2);
      return 0;
    case UM_PRESENCE_CHANGED:
      WaitingNotesPresenceChanged(hwnd);
      return 0;
    case UM_KEPT_NOTE_SENT:
      KeptNoteSent(hwnd, mp1, mp2);
      return 0;
    case UM_TRAY_ICON_CHANGED:
      if (SettingIsOn(SET_TRAY_ICON)) {
        StartDesktopAlerts(hwnd);
      } else {
        StopDesktopAlerts();
      }
      return 0;
    case UM_NOTE_RECEIVED:
      if (Closing.load()) {
        LogUnshownNote(TakeNote(hwnd, msg, mp1, mp2));
        return 0;
      }
      OpenNoteWindow(hwnd, DLG_RECEIVED_NOTE, ReceivedNoteWindowProc, msg, mp1, mp2,
                     SettingIsOff(SET_POPUP_JOTNET), LogUnshownNote);
      SoundTone();
      return 0;
    case UM_AUTOREPLY_RECEIVED:
      if (Closing.load()) {
        LogUnshownAutoReply(TakeNote(hwnd, msg, mp1, mp2));
        return 0;
      }
      OpenNoteWindow(hwnd, DLG_AUTOREPLY_DISPLAY, AutoReplyDisplayProc, msg, mp1, mp2, false,
                     LogUnshownAutoReply);
      SoundTone();
      return 0;
    case UM_RESTORE_WINDOW:
      ReapplyForm(hwnd);
      return 0;
    case UM_ANNOUNCEMENT_CHANGED:
      UpdateAnnouncement();
      return 0;
    default:
      return DefaultDialogProc(hwnd, msg, mp1, mp2);
  }
}
