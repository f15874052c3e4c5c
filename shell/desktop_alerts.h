// What the program tells the desktop beside its own windows: a notification
// for every received note and automatic reply (while "Notify" is on), a
// notification for a note not delivered once the window that sent it has
// closed, and a tray icon (when "TrayIcon" is on at start) with the main
// window's commands, a click that brings the note window that has waited
// longest unread (else the main window), a mark while a
// received note's window has not been looked at, and a tooltip that counts
// the note windows and tells of the last note not delivered.
#pragma once

#include <cstddef>
#include <string>

#include "platform/win/pmwin.h"
#include "transport/delivery_failure.h"
#include "transport/received_note.h"

// Shows the tray icon for the main window when "TrayIcon" is on and the
// desktop has a tray. While the main window is created, after the settings
// are read.
void StartDesktopAlerts(HWND mainWindow);
// Removes the tray icon. While the main window is destroyed.
void StopDesktopAlerts();

// A window of the given template has opened for the note, which it has not
// yet been handed: counts a received-note window for the tray, and shows a
// notification when "Notify" is on. The note is only read.
void AlertNoteWindow(ULONG templateId, HWND window, const ReceivedNote& received);

// UM_DELIVERY_FAILED (mp1 the record, mp2 its size): writes the failure to
// the debug log and, unless the window that sent the note is still open
// (its status line shows the failure, and names it in the count of a Send
// to several), shows a notification naming the recipient and the reason
// (when "Notify" is on) and puts the failure into the tray icon's tooltip.
// A record of a note delivered (code ST_SENT) is notified only when its
// window has closed and "Notify" is on. Frees the record.
void AlertDeliveryFailure(HWND mainWindow, MPARAM mp1, MPARAM mp2);

// A click on the tray icon (CMD_TRAY_CLICK): brings the received note's
// window that has waited longest without being looked at, and when none
// waits, the main window.
void TrayClicked(HWND mainWindow);

// The user has the main window in front of them (CMD_RAISE_MAIN): the
// failure in the tooltip has been seen.
void MainWindowRaised();

// UM_NOTES_IN_HISTORY: notes were answered and logged without a window of
// their own (the note windows were at their bound). Counts them for the
// tray icon's mark and tooltip and, when "Notify" is on, shows a
// notification saying how many wait in the note history; activating it
// opens the history (CMD_MENU_HISTORY to mainWindow).
void AlertNotesInHistory(HWND mainWindow);
// The note history has been opened: the notes waiting there have been seen.
void NoteHistoryOpened();

// A transport status for the main window: a run of notes refused for
// coming too fast from one address (ST_NOTES_TOO_FAST, value the address)
// is shown as a notification when "Notify" is on; the status list has it
// already. Other statuses are not the desktop's.
void AlertRefusedNotes(HWND mainWindow, ULONG code, ULONG value);

// The notification's texts for a note's message, or an automatic reply's
// text, from peer: summary is who sent it, body the first line of the note
// or reply, both as ShownText shows them (decoded as their window decodes
// them, every character that could dress them up replaced by '?').
struct NoteAlert {
  std::string summary;
  std::string body;
};
NoteAlert ReceivedNoteAlert(const std::string& message, ULONG peer);
NoteAlert AutoReplyAlert(const std::string& text, ULONG peer);

// The notification's texts for a note to recipient (the name the user gave
// it, or the host) on host and port that ended in status code.
NoteAlert DeliveryFailureAlert(const std::string& recipient, const std::string& host, ULONG port,
                               ULONG code);

// The notification's texts for a run of notes from address refused for
// coming too fast.
NoteAlert RefusedNotesAlert(ULONG address);

// The notification's texts for a note to recipient on host and port that
// was delivered.
NoteAlert DeliveredAlert(const std::string& recipient, const std::string& host, ULONG port);

// The notification's texts for count notes waiting in the note history.
NoteAlert NotesInHistoryAlert(ULONG count);

// The tooltip of the tray icon: the copy (with its port when that is not
// the usual one), the open note windows, how many of them are unread, the
// last failure's line ("" for none), the notes that wait in the note
// history without a window, and the notes kept for recipients who were
// away.
std::string TrayToolTip(int port, ULONG openNoteWindows, ULONG unreadNoteWindows = 0,
                        const std::string& failure = "", ULONG notesInHistory = 0,
                        ULONG notesWaiting = 0);

// The number of notes kept for recipients who were away has changed: the
// tray icon's tooltip counts them.
void ShowNotesWaiting(ULONG count);
