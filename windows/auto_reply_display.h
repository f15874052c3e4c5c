// The auto-reply display (template 265): shows an automatic reply that
// came back with a sent note, with who received it, when and with which
// version, and closes itself after ClearAuto seconds when that is not 0.
#pragma once

#include "platform/win/pmwin.h"
#include "transport/received_note.h"

// Displays filled so far in this run; each shows its new value.
extern int AutoReplyCount;

constexpr ULONG CLEAR_TIMER_ID = 100;

// UM_AUTOREPLY_RECEIVED is sent with mp1 a ReceivedNote*, which the display
// takes over (moves from).
MRESULT AutoReplyDisplayProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// For an automatic reply whose display could not be opened: logs it and
// gives it back.
void LogUnshownAutoReply(ReceivedNote reply);
