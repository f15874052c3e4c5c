// The reply window (template 260), opened by a received-note window's Reply
// and Reply Include buttons. It takes the sender's address (UM_REPLY_ADDRESS)
// and, for Reply Include, the quoted note (UM_REPLY_QUOTE), whose record it
// then owns.
#pragma once

#include "platform/win/pmwin.h"

MRESULT ReplyWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
