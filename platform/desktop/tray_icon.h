// Public: an icon in the desktop's tray (the system tray or status area),
// with a tooltip, a mark, a menu whose items post commands to a window, and
// a command for a click on the icon itself.
//
// Main thread only. There is at most one tray icon; where the desktop has
// no tray, none is made.
#pragma once

#include "platform/types.h"

struct TrayMenuItem {
  PCSZ text;      // "~" marks the mnemonic letter, as in menu templates.
  ULONG command;  // Posted to the owner as WM_COMMAND (command, CMDSRC_MENU).
};

// Called whenever the number of watched windows still alive, or of those
// not yet activated since they were watched, changes.
using TrayWatchHandler = void (*)(ULONG liveWindows, ULONG unactivatedWindows);

// Shows the tray icon with the given pointer and menu; its items post their
// commands to owner. Returns FALSE (and makes nothing) when the desktop has
// no tray, when an icon is shown already, or for bad arguments.
BOOL CreateTrayIcon(HWND owner, HPOINTER icon, const TrayMenuItem* items, ULONG itemCount,
                    TrayWatchHandler watchHandler);
// A click (or double click) on the icon posts WM_COMMAND (command,
// CMDSRC_OTHER) to the owner; 0 makes a click do nothing. FALSE without a
// tray icon.
BOOL SetTrayClickCommand(ULONG command);
// Sets the tooltip. FALSE without a tray icon.
BOOL SetTrayToolTip(PCSZ text);
// Shows the icon with a mark (a dot in its corner) or without. FALSE
// without a tray icon.
BOOL SetTrayMark(BOOL marked);
// Counts window among the watched windows until it is destroyed, and among
// the unactivated ones until it is first activated; the handler hears of
// the new counts at once and again at each change. FALSE without a tray
// icon or for a window that does not exist.
BOOL WatchTrayWindow(HWND window);
// The watched window that was watched first of those not yet activated, or
// 0 when every watched window has been activated.
HWND QueryTrayOldestUnactivated();
// Removes the tray icon and forgets the watched windows.
BOOL DestroyTrayIcon();
