// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// This copy's announcement on the local network: while "Announce" is on,
// the desktop's Avahi daemon announces it by DNS-SD as a service of type
// "_jotnet2._tcp" on its listening port, with the user's name in the TXT
// record (MyName), so that other copies find it on their Names page.
#pragma once

// Announces this copy, or withdraws the announcement, as "Announce" now
// says; an announcement already made is replaced when the name changed.
// While the main window is created, and whenever it is told that
// "Announce" or "MyName" changed (UM_ANNOUNCEMENT_CHANGED). Nothing waits:
// without a system bus or the daemon nothing is announced.
void UpdateAnnouncement();
