// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Whether a process listens on a TCP port: what tells the copy of this
// user that serves a port from a process that only owns the port's name.
#pragma once

#include <sys/types.h>

// Whether process holds a socket listening on port (IPv4 or IPv6, any
// address), as /proc shows it. False when that cannot be seen (the process
// is another user's, or gone).
bool ProcessListensOnPort(pid_t process, int port);
