// The main window (template 256): the program's hub. It reads the settings,
// starts the transport, shows the transport's statuses and opens a window
// for every received note and automatic reply. Closing it ends the run.
#pragma once

#include "platform/win/pmwin.h"

MRESULT MainWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// The transport is started during the first creation only. Tests set this
// to leave it alone, or clear it after they stopped the transport.
void SetTransportStarted(bool started);
