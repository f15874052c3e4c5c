// A dialog procedure of the common shape whose only action is closing: any
// command (its Close, OK or Cancel button, Escape) closes the window. The
// Send Note window and the About box run on it until they have their own.
#pragma once

#include "platform/win/pmwin.h"

MRESULT CloseOnlyDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
