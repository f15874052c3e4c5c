// Public: an icon in the desktop's tray (the system tray or status area),
// with a tooltip and a menu whose items post commands to a window.
//
// Main thread only. There is at most one tray icon; where the desktop has
// no tray, none is made.
#pragma once

#include "platform/types.h"

struct TrayMenuItem {
  PCSZ text;      // "~" marks the mnemonic letter, as in menu templates.
  ULONG command;  // Posted to the owner as WM_COMMAND (command, CMDSRC_MENU).
};

// Called with the number of watched windows still alive whenever it changes.
using TrayWatchHandler = void (*)(ULONG liveWindows);

// Shows the tray icon with the given pointer and menu; its items post their
// commands to owner. Returns FALSE (and makes nothing) when the desktop has
// no tray, when an icon is shown already, or for bad arguments.
BOOL WinCreateTrayIcon(HWND owner, HPOINTER icon, const TrayMenuItem* items, ULONG itemCount,
                       TrayWatchHandler watchHandler);
// Sets the tooltip. FALSE without a tray icon.
BOOL WinSetTrayToolTip(PCSZ text);
// Counts window among the watched windows until it is destroyed; the
// handler hears of the new count at once and again when the window goes.
// FALSE without a tray icon or for a window that does not exist.
BOOL WinWatchTrayWindow(HWND window);
// Removes the tray icon and forgets the watched windows.
BOOL WinDestroyTrayIcon();
