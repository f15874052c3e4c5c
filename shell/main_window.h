// The main window (template 256): the program's hub. It reads the settings,
// starts the transport, shows the transport's statuses and opens a window
// for every received note and automatic reply. Closing it ends the run.
#pragma once

#include "platform/win/pmwin.h"

MRESULT MainWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Starts the transport during the first creation only; tests may allow it
// again after they stopped the transport.
void ForgetTransportStarted();
