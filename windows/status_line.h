// The status line of the windows that send (Send Note, reply): what the
// transport reports about the notes they queued, and the one error text.
#pragma once

#include "platform/win/pmwin.h"

// Shown when the transport would not take a note.
constexpr const char* SEND_ERROR_TEXT = "Error Sending to Thread";

// UM_TRANSPORT_STATUS: the text of (code, value) into the status line,
// whatever it is; an empty text empties the line. A failed delivery stays
// in the line, replaced only by another failure, until BeginSendStatus.
void ShowTransportStatus(HWND hwnd, ULONG statusLine, MPARAM code, MPARAM value);

// The user sends again: the statuses of the new notes replace a failure
// shown in the line.
void BeginSendStatus(HWND hwnd);
