// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The reply window (template 260), opened by a received-note window's Reply
// and Reply Include buttons. It takes the sender's address (UM_REPLY_ADDRESS)
// and, for Reply Include, the quoted note (UM_REPLY_QUOTE), whose record it
// then owns; Send hands the reply to the transport for that host, and the
// status line follows what the transport reports. Replies are not logged.
#pragma once

#include <string_view>

#include "platform/win/pmwin.h"

// The line that separates a quoted note from the reply written below it.
constexpr const char* REPLY_SEPARATOR = "\r------- Reply ------\r";

MRESULT ReplyWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// The reply goes to the port of writer's copy at host (the note's sender
// and where the note came from), by the rule of book/reply_port.h. A reply
// window never told sends to this copy's own port.
void AddressReplyTo(HWND reply, std::string_view writer, std::string_view host);
