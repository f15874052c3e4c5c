// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// One copy per port on the desktop: the copy that listens on a port owns a
// session-bus name for it, a later start on that port hands over to it (its
// main window comes to the front) and ends, and a port held by anything
// else is told to the user as the copy starts.
#pragma once

#include <string>

#include "platform/win/pmwin.h"

// The session-bus name of the copy listening on port.
std::string InstanceBusName(int port);

// Asks the copy that owns the name of port to raise its main window; true
// when it did, and this start is to end. The owner must be a process of
// this user that listens on port; any other owner (a copy that hung up its
// port, another program) is told on standard error and in the debug log,
// and this start goes on. Waits for nothing without a session bus. Before
// the main window is made.
bool HandOverToRunningCopy(int port);

// What is told of an owner of port's name that is not to be handed over to.
std::string StaleOwnerText(int port, ULONG processId, ULONG userId);

// The main window's part in it, for the statuses of its own listener on
// port: once it listens, the copy claims the port's name; when the port
// could not be bound, the user is told that this copy will not receive
// (standard error, and a message box over the main window).
void FollowListenerStatus(HWND mainWindow, int port, ULONG code, ULONG value);

// What the user is told when port is taken.
std::string PortTakenText(int port);
