// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Notes that wait for their recipient. While "KeepUndelivered" is on, a note
// that found nobody listening at its recipient (the connection refused, or
// the host unknown) is kept in the kept notes' file, and sent again when
// that recipient's copy is next announced on the network, at the next
// start, and when the user chooses Send Waiting. A note that reached its
// recipient but got no answer is never sent again by itself: the recipient
// may have it already. A note kept longer than a week is given up. Each
// step is told in the main window's status list, and what the user must
// know (a note given up, not kept, or perhaps arrived) by a notification.
//
// Main thread only; the main window calls these.
#pragma once

#include <cstddef>

#include "platform/types.h"

// Posted to the main window by the thread that sends kept notes again: the
// note (mp1, its id) ended in status code mp2.
inline constexpr ULONG UM_KEPT_NOTE_SENT = WM_USER + 43;

// Loads the kept notes, gives up those kept too long, starts following the
// copies on the network and sends the others again.
void StartWaitingNotes(HWND mainWindow);
// Waits for a sending under way to end (its deadlines bound it).
void StopWaitingNotes();

// UM_DELIVERY_FAILED, first sight of the record (read, not freed): keeps
// the note when it should be kept.
void NoteDeliveryFailed(HWND mainWindow, MPARAM mp1, MPARAM mp2);
// UM_PRESENCE_CHANGED: sends the notes whose recipient is announced now.
void WaitingNotesPresenceChanged(HWND mainWindow);
// Send Waiting: sends every note that waits.
void SendWaitingNotes(HWND mainWindow);
// UM_KEPT_NOTE_SENT.
void KeptNoteSent(HWND mainWindow, MPARAM mp1, MPARAM mp2);

// How many notes wait now.
std::size_t WaitingNoteCount();
