// The note history (template 270): every entry of the note log, newest
// first, with a search field that filters as one types, the selected note
// in full, and Reply to a received note's sender. It follows the log while
// it is open. One history window at a time.
#pragma once

#include "platform/win/pmwin.h"

class Transport;

// Opens the history window, or brings the open one to the front. Its
// replies go out through transport.
HWND OpenHistoryWindow(Transport* transport);

MRESULT HistoryWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Whether host, a host text from the note log, names one host a reply can
// go to: a name or an address, without blanks, control characters or the
// ';' that would make it several hosts.
bool IsReplyHost(const char* host);
