// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The addresses of the address book's hosts, as a send worker would find
// them (a dotted address as written, a name through the system's resolver),
// for the windows that show who is on the network. A window never waits for
// the resolver: a name not yet known is looked up on a short-lived thread of
// its own, a few at a time, and the window that asked is told by a posted
// message when the answer has come.
#pragma once

#include <string>
#include <string_view>

#include "platform/types.h"

enum class HostLookup { Found, NotFound, Pending };

// What is known of host's address now, never waiting. A name not known yet
// (or known too long ago) is looked up, and window is posted message (0, 0)
// once it is answered, unless it has stopped listening by then.
HostLookup LookUpHostAddress(std::string_view host, HWND window, ULONG message, ULONG* address);

// From now on no answer is posted to window; a window calls this before it
// is destroyed.
void StopHostLookupNotices(HWND window);

// Resolves host into *address (network byte order), may block. The
// transport's own resolution unless a test installs another; nullptr
// restores it. Installing one forgets every answer known.
using HostResolver = bool (*)(std::string_view host, ULONG* address);
void SetHostResolver(HostResolver resolver);
