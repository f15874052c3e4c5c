// What the program tells the desktop beside its own windows: a notification
// for every received note and automatic reply (while "Notify" is on), and a
// tray icon with the main window's commands and a count of the open note
// windows (when "TrayIcon" is on at start).
#pragma once

#include <cstddef>
#include <string>

#include "platform/win/pmwin.h"
#include "transport/note_record.h"

// Shows the tray icon for the main window when "TrayIcon" is on and the
// desktop has a tray. While the main window is created, after the settings
// are read.
void StartDesktopAlerts(HWND mainWindow);
// Removes the tray icon. While the main window is destroyed.
void StopDesktopAlerts();

// A window of the given template has opened for the record (mp1, mp2 as
// UM_NOTE_RECEIVED carries them), which it has not yet been handed: counts
// a received-note window for the tray, and shows a notification when
// "Notify" is on. The record is only read.
void AlertNoteWindow(ULONG templateId, HWND window, MPARAM mp1, MPARAM mp2);

// The notification's texts for a record: summary is who sent it, body the
// first line of the note or reply, both as the peer sent them.
struct NoteAlert {
  std::string summary;
  std::string body;
};
NoteAlert ReceivedNoteAlert(const NoteRecord* record, std::size_t size);
NoteAlert AutoReplyAlert(const NoteRecord* record, std::size_t size);

// The tooltip of the tray icon for that many open note windows.
std::string TrayToolTip(ULONG openNoteWindows);
