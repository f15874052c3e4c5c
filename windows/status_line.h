// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The status line of the windows that send (Send Note, reply): what the
// transport reports about the notes they queued, the outcome of a Send
// kept until the next one, and the window's own texts.
#pragma once

#include <string>

#include "platform/win/pmwin.h"

// Shown when the transport would not take a note.
constexpr const char* SEND_ERROR_TEXT = "Error Sending to Thread";
// Shown for Send with no entry of the list selected.
constexpr const char* NOBODY_SELECTED_TEXT = "Not sent: no name selected";

// UM_TRANSPORT_STATUS: the text of (code, value) into the status line. The
// steps of a delivery follow one another; an outcome ("Message Sent! ..."
// or a failure) stays until the next outcome of the same Send, a failure
// until another failure, and nothing after them (the worker's going back
// to waiting) empties the line. Once every note of a Send to several
// recipients has its outcome, the line counts them: "Sent to 2 of 3: not
// delivered to Bob (cannot connect)".
void ShowTransportStatus(HWND hwnd, ULONG statusLine, MPARAM code, MPARAM value);

// The user sends again: the outcomes of the notes now queued replace what
// the line showed.
void BeginSendStatus(HWND hwnd);
// The notes of this Send are queued: requests of them reached the
// transport, whose outcomes the line will count.
void EndSendStatus(HWND hwnd, ULONG statusLine, int requests);

// A note that window queued was not delivered to recipient (the name the
// user gave it) for reason, as the main window learns of it: named in the
// count of that window's Send. Nothing for a window that has closed.
void NoteNotDelivered(HWND window, const std::string& recipient, const char* reason);

// WM_CONTROL (editor, MLN_OVERFLOW): the note is at its limit of limit
// characters, and the line says so ("Note full: 2048 characters").
void ShowNoteFull(HWND hwnd, ULONG statusLine, ULONG limit);

// Forgets what the line of a window that is going away counted.
void ForgetSendStatus(HWND hwnd);
