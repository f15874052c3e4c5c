// The main window (template 256): the program's hub. It reads the settings,
// starts the transport, shows the transport's statuses and opens a window
// for every received note and automatic reply. Closing it ends the run.
#pragma once

#include "platform/win/pmwin.h"

class Transport;

MRESULT MainWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// The transport is started during the first creation only. Tests set this
// to leave it alone, or clear it after they stopped the transport.
void SetTransportStarted(bool started);

// The first step of every exit (Exit, the frame's close, a signal), from
// any thread: the listener stops answering, and the notes that still reach
// the main window are only logged (where the listener has not logged them
// already) and freed, since no one is left to read their windows.
void BeginClosing(Transport& transport);

// After the message loop and the transport have ended: every note and
// automatic reply still queued for the main window is logged, where it was
// not yet, and freed.
void ReleaseQueuedNotes(HWND mainWindow);
