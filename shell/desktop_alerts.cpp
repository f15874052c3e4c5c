#include "shell/desktop_alerts.h"

#include <algorithm>

#include "platform/win/notifications.h"
#include "platform/win/tray_icon.h"
#include "resources/resource_ids.h"
#include "settings/debug_log.h"
#include "settings/settings.h"
#include "transport/status.h"
#include "windows/auto_reply.h"
#include "windows/note_texts.h"
#include "windows/received_note.h"

namespace {

// The main window's own popup-menu commands, which it turns into its
// buttons or, for the history, carries out itself.
constexpr TrayMenuItem TRAY_MENU[] = {
    {"~Send", CMD_MENU_SEND},       {"~Config", CMD_MENU_CONFIG}, {"C~lear", CMD_MENU_CLEAR},
    {"~History", CMD_MENU_HISTORY}, {"E~xit", CMD_MENU_EXIT},
};

HPOINTER TrayPointer = 0;

std::string FirstLine(const std::string& text) {
  return text.substr(0, text.find_first_of("\r\n"));
}

void ShowToolTip(ULONG openNoteWindows) {
  WinSetTrayToolTip(TrayToolTip(openNoteWindows).c_str());
}

}  // namespace

NoteAlert ReceivedNoteAlert(const NoteRecord* record, std::size_t size) {
  std::string name;
  std::string note;
  SplitNoteMessage(NoteRecordText(record), NoteRecordTextRoom(size), &name, &note);
  // A note without a name still says where it came from.
  return {name.empty() ? DottedAddress(record->peerAddress) : name, FirstLine(note)};
}

NoteAlert AutoReplyAlert(const NoteRecord* record, std::size_t size) {
  const AutoReply reply =
      ParseAutoReply(RecordText(NoteRecordText(record), NoteRecordTextRoom(size)));
  const std::string who = reply.hasReceivedBy && !reply.receivedBy.empty()
                              ? reply.receivedBy
                              : DottedAddress(record->peerAddress);
  return {"AutoReply from " + who, FirstLine(reply.replyText)};
}

std::string TrayToolTip(ULONG openNoteWindows) {
  if (openNoteWindows == 1) {
    return "Jotnet/2: 1 note window open";
  }
  return "Jotnet/2: " + std::to_string(openNoteWindows) + " note windows open";
}

void StartDesktopAlerts(HWND mainWindow) {
  if (!SettingIsOn(SET_TRAY_ICON) || TrayPointer != 0) {
    return;
  }
  TrayPointer = WinLoadPointer(HWND_DESKTOP, NULLHANDLE, PTR_PROGRAM);
  if (!WinCreateTrayIcon(mainWindow, TrayPointer, TRAY_MENU, std::size(TRAY_MENU), ShowToolTip)) {
    WriteDebugLine("No tray on this desktop");
    WinDestroyPointer(TrayPointer);
    TrayPointer = 0;
    return;
  }
  ShowToolTip(0);
}

void StopDesktopAlerts() {
  if (TrayPointer == 0) {
    return;
  }
  WinDestroyTrayIcon();
  WinDestroyPointer(TrayPointer);
  TrayPointer = 0;
}

void AlertNoteWindow(ULONG templateId, HWND window, MPARAM mp1, MPARAM mp2) {
  const auto* record = static_cast<const NoteRecord*>(PVOIDFROMMP(mp1));
  if (templateId == DLG_RECEIVED_NOTE) {
    WinWatchTrayWindow(window);
  }
  if (record == nullptr || SettingIsOff(SET_NOTIFY)) {
    return;
  }
  // Read no further than both the record and the message say it reaches.
  const std::size_t size = std::min<std::size_t>(record->size, mp2);
  const NoteAlert alert = templateId == DLG_RECEIVED_NOTE ? ReceivedNoteAlert(record, size)
                                                          : AutoReplyAlert(record, size);
  WinShowNotification(window, alert.summary.c_str(), alert.body.c_str());
}
