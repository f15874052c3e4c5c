#include "shell/desktop_alerts.h"

#include <algorithm>
#include <cctype>

#include "dialog/dialog.h"
#include "platform/desktop/notifications.h"
#include "platform/desktop/tray_icon.h"
#include "platform/text/shown_text.h"
#include "platform/win/announcement.h"
#include "resources/resource_ids.h"
#include "settings/debug_log.h"
#include "settings/settings.h"
#include "transport/delivery_failure.h"
#include "transport/received_note.h"
#include "transport/status.h"
#include "transport/transport_object.h"
#include "transport/user_messages.h"
#include "windows/auto_reply.h"
#include "windows/note_texts.h"
#include "windows/received_note.h"
#include "windows/recipient_names.h"
#include "windows/status_line.h"

namespace {

// The main window's own popup-menu commands, which it turns into its
// buttons or, for the history and the notes that wait, carries out itself.
// Show brings the main window, whatever waits.
constexpr TrayMenuItem TRAY_MENU[] = {
    {"Sh~ow", CMD_RAISE_MAIN},      {"~Send", CMD_MENU_SEND},
    {"~Config", CMD_MENU_CONFIG},   {"C~lear", CMD_MENU_CLEAR},
    {"~History", CMD_MENU_HISTORY}, {"Send ~Waiting", CMD_MENU_SEND_WAITING},
    {"E~xit", CMD_MENU_EXIT},
};

// What each way of failing is called in a notification and the tooltip.
struct FailureReason {
  ULONG code;
  const char* reason;
};
constexpr FailureReason FAILURE_REASONS[] = {
    {ST_CONNECT_FAILED, "cannot connect"},         {ST_NOT_SENT, "no answer"},
    {ST_HOST_NOT_FOUND, "host unknown"},           {ST_SEND_FAILED, "the note could not be sent"},
    {ST_NO_SOCKET, "no connection could be made"},
};

struct TrayState {
  HPOINTER pointer = 0;
  ULONG open = 0;
  ULONG unread = 0;
  std::string failure;
  ULONG inHistory = 0;  // Notes answered without a window since the history was opened.
  ULONG waiting = 0;    // Notes kept for recipients who were away.
};

TrayState& Tray() {
  static TrayState state;
  return state;
}

// The first line of a peer's text as it is shown: decoded as a whole, as
// its window decodes it, before the line is cut.
std::string ShownFirstLine(const std::string& text) {
  const std::string shown = ShownText(text, LineBreaks::Kept);
  return shown.substr(0, shown.find('\n'));
}

void ShowTrayState() {
  const TrayState& tray = Tray();
  SetTrayToolTip(TrayToolTip(ListenPort.load(), tray.open, tray.unread, tray.failure,
                             tray.inHistory, tray.waiting)
                     .c_str());
  SetTrayMark(tray.unread > 0 || tray.inHistory > 0);
}

void FollowWatchedWindows(ULONG open, ULONG unread) {
  Tray().open = open;
  Tray().unread = unread;
  ShowTrayState();
}

const char* ReasonOf(ULONG code) {
  for (const FailureReason& entry : FAILURE_REASONS) {
    if (entry.code == code) {
      return entry.reason;
    }
  }
  return "not delivered";
}

// A note delivered from a window that closed right after its Send (or
// before the outcome came) is told by a notification, as a failure would
// be: the status line that would have said so is gone.
void AlertDelivered(HWND mainWindow, HWND sender, const std::string& recipient,
                    const std::string& host, ULONG port) {
  if (sender == mainWindow || WinIsWindow(0, sender) || SettingIsOff(SET_NOTIFY)) {
    return;
  }
  const NoteAlert alert = DeliveredAlert(recipient, host, port);
  ShowDesktopNotification(mainWindow, alert.summary.c_str(), alert.body.c_str());
}

}  // namespace

NoteAlert DeliveredAlert(const std::string& recipient, const std::string& host, ULONG port) {
  return {"Note to " + recipient + " sent",
          "Delivered (" + host + ", port " + std::to_string(port) + ")"};
}

NoteAlert ReceivedNoteAlert(const std::string& message, ULONG peer) {
  std::string name;
  std::string note;
  SplitNoteMessage(message.c_str(), message.size() + 1, &name, &note);
  // A note without a name still says where it came from.
  return {name.empty() ? DottedAddress(peer) : ShownText(name), ShownFirstLine(note)};
}

NoteAlert AutoReplyAlert(const std::string& text, ULONG peer) {
  const AutoReply reply = ParseAutoReply(text);
  const std::string who =
      reply.hasReceivedBy && !reply.receivedBy.empty() ? reply.receivedBy : DottedAddress(peer);
  return {"AutoReply from " + ShownText(who), ShownFirstLine(reply.replyText)};
}

NoteAlert DeliveryFailureAlert(const std::string& recipient, const std::string& host, ULONG port,
                               ULONG code) {
  std::string reason = ReasonOf(code);
  reason[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(reason[0])));
  return {"Note to " + recipient + " not delivered",
          reason + " (" + host + ", port " + std::to_string(port) + ")"};
}

std::string TrayToolTip(int port, ULONG openNoteWindows, ULONG unreadNoteWindows,
                        const std::string& failure, ULONG notesInHistory, ULONG notesWaiting) {
  std::string tip = CopyName(port);
  tip += openNoteWindows == 1 ? ": 1 note window open"
                              : ": " + std::to_string(openNoteWindows) + " note windows open";
  if (unreadNoteWindows > 0) {
    tip += ", " + std::to_string(unreadNoteWindows) + " unread";
  }
  // Appended piece by piece: GCC 12 warns of an overlap that cannot happen
  // when a literal is put before a temporary text.
  if (notesInHistory > 0) {
    tip += '\n';
    tip += NotesInHistoryAlert(notesInHistory).summary;
  }
  if (notesWaiting > 0) {
    tip += '\n';
    tip += notesWaiting == 1 ? "1 note waits for its recipient"
                             : std::to_string(notesWaiting) + " notes wait for their recipients";
  }
  if (!failure.empty()) {
    tip += '\n';
    tip += failure;
  }
  return tip;
}

void ShowNotesWaiting(ULONG count) {
  TrayState& tray = Tray();
  if (tray.waiting == count) {
    return;
  }
  tray.waiting = count;
  if (tray.pointer != 0) {
    ShowTrayState();
  }
}

NoteAlert NotesInHistoryAlert(ULONG count) {
  return {count == 1 ? "1 note waits in the note history"
                     : std::to_string(count) + " notes wait in the note history",
          "More notes came than windows are opened for; each was answered and logged."};
}

NoteAlert RefusedNotesAlert(ULONG address) {
  return {std::string("Notes from ") + DottedAddress(address) + " refused",
          "They came faster than notes are taken from one address; they were not answered, and "
          "the sender was told they were not delivered. Notes are taken again once they slow "
          "down."};
}

void AlertRefusedNotes(HWND mainWindow, ULONG code, ULONG value) {
  if (code != ST_NOTES_TOO_FAST || SettingIsOff(SET_NOTIFY)) {
    return;
  }
  const NoteAlert alert = RefusedNotesAlert(value);
  ShowDesktopNotification(mainWindow, alert.summary.c_str(), alert.body.c_str());
}

void AlertNotesInHistory(HWND mainWindow) {
  const ULONG count = WindowTransport(mainWindow)->Notes().TakeInHistory();
  if (count == 0) {
    return;
  }
  TrayState& tray = Tray();
  tray.inHistory += count;
  ShowTrayState();
  WriteDebugLineF("%u notes answered without a window wait in the note history",
                  static_cast<unsigned>(count));
  if (!SettingIsOff(SET_NOTIFY)) {
    const NoteAlert alert = NotesInHistoryAlert(tray.inHistory);
    ShowDesktopNotification(mainWindow, alert.summary.c_str(), alert.body.c_str(),
                            static_cast<USHORT>(CMD_MENU_HISTORY));
  }
}

void NoteHistoryOpened() {
  Tray().inHistory = 0;
  ShowTrayState();
}

void StartDesktopAlerts(HWND mainWindow) {
  TrayState& tray = Tray();
  if (!SettingIsOn(SET_TRAY_ICON) || tray.pointer != 0) {
    return;
  }
  tray.pointer = WinLoadPointer(HWND_DESKTOP, NULLHANDLE, PTR_PROGRAM);
  if (!CreateTrayIcon(mainWindow, tray.pointer, TRAY_MENU, std::size(TRAY_MENU),
                      FollowWatchedWindows)) {
    WriteDebugLine("No tray on this desktop");
    WinDestroyPointer(tray.pointer);
    tray.pointer = 0;
    return;
  }
  SetTrayClickCommand(CMD_TRAY_CLICK);
  tray.open = 0;
  tray.unread = 0;
  tray.failure.clear();
  ShowTrayState();
}

void StopDesktopAlerts() {
  TrayState& tray = Tray();
  if (tray.pointer == 0) {
    return;
  }
  DestroyTrayIcon();
  WinDestroyPointer(tray.pointer);
  tray.pointer = 0;
}

void AlertNoteWindow(ULONG templateId, HWND window, const ReceivedNote& received) {
  if (templateId == DLG_RECEIVED_NOTE) {
    WatchTrayWindow(window);
  }
  if (received.Empty()) {
    return;
  }
  const std::string text = received.Text();
  const NoteAlert alert = templateId == DLG_RECEIVED_NOTE
                              ? ReceivedNoteAlert(text, received.PeerAddress())
                              : AutoReplyAlert(text, received.PeerAddress());
  // A screen reader says the arrival whether or not the window takes the
  // focus (it does not with PopUpJotnet off, nor under every window manager).
  std::string spoken =
      templateId == DLG_RECEIVED_NOTE ? "Note from " + alert.summary : alert.summary;
  if (!alert.body.empty()) {
    spoken += ": " + alert.body;
  }
  AnnounceText(window, spoken.c_str());
  if (SettingIsOff(SET_NOTIFY)) {
    return;
  }
  ShowDesktopNotification(window, alert.summary.c_str(), alert.body.c_str());
}

void AlertDeliveryFailure(HWND mainWindow, MPARAM mp1, MPARAM mp2) {
  auto* failure = static_cast<DeliveryFailure*>(PVOIDFROMMP(mp1));
  if (failure == nullptr) {
    return;
  }
  const HWND sender = failure->requestWindow;
  // A window closed by its own Send has posted its close before the failure
  // is handled: looked at again behind that, it is seen closed.
  Transport& transport = *WindowTransport(mainWindow);
  if (failure->looks == 0 && sender != mainWindow && WinIsWindow(0, sender)) {
    failure->looks = 1;
    if (WinPostRecordMsg(mainWindow, UM_DELIVERY_FAILED, mp1, mp2,
                         transport.DeliveryFailureRelease())) {
      return;
    }
  }
  const std::size_t size = std::min<std::size_t>(failure->size, mp2);
  const std::string host(DeliveryFailureRecipient(failure, size));
  std::string recipient = RecipientName(failure->requestWindow, failure->port, host);
  if (recipient.empty()) {
    recipient = host;
  }
  if (failure->code == ST_SENT) {
    AlertDelivered(mainWindow, sender, recipient, host, failure->port);
    FreeDeliveryFailure(transport, failure);
    return;
  }
  const NoteAlert alert = DeliveryFailureAlert(recipient, host, failure->port, failure->code);
  WriteDebugLineF("%.300s: %.300s", alert.summary.c_str(), alert.body.c_str());
  const ULONG code = failure->code;
  FreeDeliveryFailure(transport, failure);
  // While the window that sent it is open, its status line holds the
  // failure until the user sends again, and names it in its count.
  if (sender != mainWindow && WinIsWindow(0, sender)) {
    NoteNotDelivered(sender, recipient, ReasonOf(code));
    return;
  }
  if (!SettingIsOff(SET_NOTIFY)) {
    ShowDesktopNotification(mainWindow, alert.summary.c_str(), alert.body.c_str());
  }
  Tray().failure = "Not delivered to " + recipient + ": " + ReasonOf(code);
  if (Tray().pointer != 0) {
    ShowTrayState();
  }
}

void TrayClicked(HWND mainWindow) {
  const HWND unread = QueryTrayOldestUnactivated();
  if (unread != 0 && WinRaiseWindow(unread)) {
    return;
  }
  WinRaiseWindow(mainWindow);
  MainWindowRaised();
}

void MainWindowRaised() {
  TrayState& tray = Tray();
  if (tray.pointer != 0 && !tray.failure.empty()) {
    tray.failure.clear();
    ShowTrayState();
  }
}
