// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Public: the window-system services the program calls, under the names it
// uses.
//
// Every call except WinPostMsg belongs to the main (window) thread. The
// implementation lives in the files beside this one. Code above platform/
// includes this header and the few others whose first line says "Public:";
// scripts/check-layout.sh keeps it so.
#pragma once

#include <cstddef>
#include <string>

#include "platform/types.h"
#include "platform/win/dialog_template.h"

// A window procedure. Dialog procedures have the same shape.
using PFNWP = MRESULT (*)(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

struct QMSG {
  HWND hwnd = 0;
  ULONG msg = 0;
  MPARAM mp1 = 0;
  MPARAM mp2 = 0;
  // What frees the record the message carries if it is dropped undelivered
  // (WinPostRecordMsg); a message taken with WinPeekMsg leaves it to the
  // taker.
  PostedRecordRelease release;
};

// Window system and message queue. WinSetCommandLine, called before
// WinInitialize, hands the real command line to the toolkit (which may take
// its own options from it); without it a fixed program name is used.
void WinSetCommandLine(int argc, char** argv);
HAB WinInitialize(ULONG options);
BOOL WinTerminate(HAB hab);
HMQ WinCreateMsgQueue(HAB hab, LONG queueSize);
BOOL WinDestroyMsgQueue(HMQ hmq);

// Messages. WinPostMsg is safe from any thread; it fails (returns 0) for a
// window that does not exist or was destroyed, and a message queued for a
// window that is destroyed before it is dispatched is dropped. WinGetMsg
// returns FALSE for WM_QUIT. An exception thrown by a procedure ends at the
// call into it (the message's result is 0).
MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// WinPostMsg for a message that carries a record. A refused post (0) leaves
// the record the caller's; once taken, the queue owns it until its window's
// procedure is called, and calls release when it drops the message instead.
BOOL WinPostRecordMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, PostedRecordRelease release);
BOOL WinGetMsg(HAB hab, QMSG* message, HWND filter, ULONG first, ULONG last);
// Takes (PM_REMOVE) or reads (PM_NOREMOVE) the first queued message for
// filter (0: any window) numbered first to last (both 0: any), wherever it
// stands in the queue; never waits. FALSE when there is none.
constexpr ULONG PM_NOREMOVE = 0x0000;
constexpr ULONG PM_REMOVE = 0x0001;
BOOL WinPeekMsg(HAB hab, QMSG* message, HWND filter, ULONG first, ULONG last, ULONG options);
MRESULT WinDispatchMsg(HAB hab, const QMSG* message);
MRESULT WinSendDlgItemMsg(HWND dialog, ULONG id, ULONG msg, MPARAM mp1, MPARAM mp2);

// Dialogs. WinLoadDlg sends WM_INITDLG (mp1 the first tab-stop control,
// mp2 createParams) before anything is shown; with the desktop as parent the
// dialog is a top-level window whose id is the template number, with
// another window as parent it is a hidden child of that window (a page).
// WinProcessDlg shows the dialog, disables its owner and runs the message
// loop until the dialog is dismissed (its result), destroyed without being
// dismissed (DID_ERROR) or WM_QUIT is queued (DID_ERROR; the WM_QUIT stays
// queued for WinGetMsg); a dialog already in its loop gets DID_ERROR.
// WinDismissDlg hides the dialog. WinDefDlgProc ignores WM_COMMAND (so
// Escape, DID_CANCEL, does nothing unless the procedure acts on it),
// dismisses with DID_CANCEL on WM_CLOSE, and carries out WM_SETICON (mp1 an
// HPOINTER) and WM_UPDATEFRAME.
HWND WinLoadDlg(HWND parent, HWND owner, PFNWP dialogProc, HMODULE module, ULONG templateId,
                PVOID createParams);
ULONG WinProcessDlg(HWND dialog);
BOOL WinDismissDlg(HWND dialog, ULONG result);
ULONG WinDlgBox(HWND parent, HWND owner, PFNWP dialogProc, HMODULE module, ULONG templateId,
                PVOID createParams);
MRESULT WinDefDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// The dialog's accelerators (AF_VIRTUALKEY, with AF_CONTROL or without),
// which replace any it had. A chord of them is taken in every control of
// the dialog's window but one that uses it itself (Return in an editor).
BOOL WinSetDlgAccelerators(HWND dialog, const ACCEL* table, ULONG count);

// Windows, words and relations. WinDestroyWindow stops posts to the window
// and its children at once, sends WM_DESTROY to the window and then to each
// child (the children can still be used while their parent handles it);
// afterwards every call on any of the handles fails. WinWindowFromID of the
// desktop finds top-level dialogs by template number, the oldest first. The
// frame controls FID_SYSMENU and FID_MINMAX are children of their frame
// until WinSetParent moves them (to HWND_OBJECT and back); WM_UPDATEFRAME
// then shows the frame with the controls it has.
BOOL WinDestroyWindow(HWND hwnd);
BOOL WinIsWindow(HAB hab, HWND hwnd);
HWND WinWindowFromID(HWND parent, ULONG id);
HWND WinQueryWindow(HWND hwnd, LONG relation);
BOOL WinSetParent(HWND hwnd, HWND newParent, BOOL redraw);
BOOL WinSetOwner(HWND hwnd, HWND newOwner);
ULONG WinQueryWindowULong(HWND hwnd, LONG index);
BOOL WinSetWindowULong(HWND hwnd, LONG index, ULONG value);
USHORT WinQueryWindowUShort(HWND hwnd, LONG index);
// The user word holds a record's address; on a 64-bit build it is
// pointer-sized, so these two are the ones the program uses for QWL_USER.
PVOID WinQueryWindowPtr(HWND hwnd, LONG index);
BOOL WinSetWindowPtr(HWND hwnd, LONG index, PVOID value);

// Text. Text crosses the widget edge as bytes: valid UTF-8 is decoded as
// UTF-8, anything else as Latin-1; what the user types comes back as UTF-8.
BOOL WinSetWindowText(HWND hwnd, PCSZ text);
LONG WinQueryWindowText(HWND hwnd, LONG bufferSize, PSZ buffer);
BOOL WinSetDlgItemText(HWND dialog, ULONG id, PCSZ text);
ULONG WinQueryDlgItemText(HWND dialog, ULONG id, LONG bufferSize, PSZ buffer);

// Position, size, visibility. Pixels, origin at the lower left of the screen
// (top-level windows) or of the parent (controls); controls keep their place
// above the bottom edge when their dialog changes height. SWP_MINIMIZE,
// SWP_MAXIMIZE or SWP_RESTORE on a top-level dialog, or the same change made
// by the window manager, is first sent to the window as WM_MINMAXFRAME (mp1
// the window, mp2 the SWP about to be applied: the current place for a
// minimise, the screen's work area for a maximise, the place before the last
// minimise or maximise for a restore); the layer then applies the record as
// the window left it. A maximised frame is shown as a normal window of the
// record's size. WinQueryWindowPos reports the state in fl: SWP_MINIMIZE,
// SWP_MAXIMIZE or SWP_RESTORE, the last also for a shown window whose state
// never changed; 0 for a hidden window whose state never changed.
BOOL WinSetWindowPos(HWND hwnd, HWND insertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG flags);
BOOL WinQueryWindowPos(HWND hwnd, SWP* swp);
// Brings a window to the user: restored first when minimised (raising it
// alone would leave it an icon), then shown, put on top and activated.
// FALSE for a window that does not exist.
BOOL WinRaiseWindow(HWND hwnd);
BOOL WinQueryWindowRect(HWND hwnd, RECTL* rect);
BOOL WinShowWindow(HWND hwnd, BOOL show);
BOOL WinIsWindowVisible(HWND hwnd);
BOOL WinEnableWindow(HWND hwnd, BOOL enable);
BOOL WinInvalidateRect(HWND hwnd, const RECTL* rect, BOOL includeChildren);
// WinSetFocus on a control of a window not yet shown (during WM_INITDLG)
// makes it the control that has the focus when the window first shows.
BOOL WinSetFocus(HWND desktop, HWND hwnd);
// Tab takes the focus through the dialog's controls ids in this order,
// from where the first of them stands in the dialog's order on: for a
// dialog whose fields are to be filled before the buttons beside them are
// reached. FALSE when one of them is not a control of the dialog.
BOOL WinSetDlgTabOrder(HWND dialog, const ULONG* ids, ULONG count);
HWND WinQueryFocus(HWND desktop);
LONG WinQuerySysValue(HWND desktop, LONG index);
BOOL WinQueryTaskSizePos(HAB hab, ULONG reserved, SWP* swp);

// The window-position store (QSettings, organisation "Jotnet/2", the given
// application, a group per key): x, y, cx, cy and the state, a window in its
// normal state being stored as restored. WinRestoreWindowPos applies the
// stored record without WM_MINMAXFRAME and returns FALSE when nothing (or
// nothing usable) is stored.
BOOL WinStoreWindowPos(PCSZ application, PCSZ key, HWND hwnd);
// Names the store's file (an INI file holding a group per application);
// until then, or after a null path, the store is QSettings' own place for
// organisation "Jotnet/2" and the application.
void WinSetWindowPosStore(PCSZ path);
BOOL WinRestoreWindowPos(PCSZ application, PCSZ key, HWND hwnd);

// Pointers (icons).
HPOINTER WinLoadPointer(HWND desktop, HMODULE module, ULONG id);
HPOINTER WinQuerySysPointer(HWND desktop, LONG id, BOOL copy);
BOOL WinDestroyPointer(HPOINTER pointer);

// Timers, alarms, message boxes, menus. A timer posts WM_TIMER (mp1 its id)
// every period until stopped or its window dies; a period above INT_MAX
// milliseconds starts nothing. WinMessageBox shows its texts as plain text
// and keeps dispatching posted messages while it is open; it returns the
// MBID of the button pressed (closing it otherwise gives the last button's,
// Cancel or No). WinPopupMenu shows the menu at (x, y) of parent and returns
// at once; a chosen item posts WM_COMMAND (its id, CMDSRC_MENU) to owner.
ULONG WinStartTimer(HAB hab, HWND hwnd, ULONG id, ULONG milliseconds);
BOOL WinStopTimer(HAB hab, HWND hwnd, ULONG id);
BOOL WinAlarm(HWND desktop, ULONG style);
ULONG WinMessageBox(HWND parent, HWND owner, PCSZ text, PCSZ title, ULONG windowId, ULONG style);
HWND WinLoadMenu(HWND owner, HMODULE module, ULONG id);
BOOL WinPopupMenu(HWND parent, HWND owner, HWND menu, LONG x, LONG y, LONG itemId, ULONG flags);

// Help.
using HWNDHELP = HWND;
struct HELPINIT {
  ULONG cb = sizeof(HELPINIT);
  ULONG ulReturnCode = 0;
  ULONG helpTableId = 0;
  HMODULE helpTableModule = 0;
  PCSZ helpWindowTitle = nullptr;
  PCSZ helpLibraryName = nullptr;
  ULONG showPanelId = 0;  // 0: panel identifiers hidden.
};
HWND WinCreateHelpInstance(HAB hab, HELPINIT* init);
BOOL WinDestroyHelpInstance(HWND helpInstance);
BOOL WinAssociateHelpInstance(HWND helpInstance, HWND hwnd);

// F1 in a dialog calls this handler with the dialog and the control that has
// the focus (0 when none). The help module installs it; without one, F1 does
// nothing.
using HelpRequestHandler = void (*)(HWND dialog, HWND focus);
void WinSetHelpRequestHandler(HelpRequestHandler handler);
