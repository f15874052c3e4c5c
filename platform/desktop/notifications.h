// Public: desktop notifications through the freedesktop notification
// service (org.freedesktop.Notifications on the session bus).
//
// Main thread only. Nothing here waits for the service: a notification is
// sent as an asynchronous call with a short deadline, and without a session
// bus nothing is sent at all.
#pragma once

#include "platform/types.h"

// Shows a notification with the given summary and body, both plain text
// (the body's markup characters are escaped, since servers may read the
// body as markup). Activating the notification raises window, if it still
// exists; with a command other than 0, it posts WM_COMMAND with that
// command to window instead. Returns TRUE when the call was sent, FALSE
// when there is no session bus to send it on.
BOOL ShowDesktopNotification(HWND window, PCSZ summary, PCSZ body, USHORT command = 0);
