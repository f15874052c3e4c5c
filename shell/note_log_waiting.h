// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Note-log entries that wait because the log cannot be written: the main
// window's status list says when they begin to wait and when they are
// written, a timer of the main window offers them to the log again, and
// at the end of the run those still waiting are named and the user is
// told before the program ends.
#pragma once

#include <string>

#include "platform/win/pmwin.h"

// The note log's waiting reporter: posts the status to the main window
// (MainWindowHandle). Any thread.
void ReportNoteLogWaiting(bool waiting, unsigned long count);

// The main window's part, for each transport status it is posted: while
// entries wait, its timer offers them to the log every second.
void FollowNoteLogStatus(HWND mainWindow, ULONG code);
// WM_TIMER of the main window: true when the timer was this one's.
bool RetryNoteLogTimer(HWND mainWindow, ULONG timer);

// At the end of the run, after the last note was answered: the entries
// that still wait are offered to the log once more; each one left is named
// in the debug log and written whole to standard error, and the user is
// told in a message box over owner (not when a signal ends the run: the
// session that sent it is going away, and the end must not wait).
void TellUnwrittenNoteLogEntries(HWND owner, bool interactive);

// The text of that message box for count entries.
std::string UnwrittenNoteLogText(unsigned long count);
