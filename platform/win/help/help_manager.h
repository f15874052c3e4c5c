// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Public: the help manager behind WinCreateHelpInstance,
// WinAssociateHelpInstance and WinDestroyHelpInstance (pmwin.h), with the
// reasons a help instance is refused and the queries of what it shows.
//
// A help instance pairs a help table of the registered resources with a
// help library file (help_library.h) and a viewer. Frames are associated
// with an instance; F1 in an associated window shows the panel of the
// focused control from the window's help subtable, or else the window's
// extended help panel. Help instances are not windows: their handles come
// from a range of their own that the window table never hands out.
// Everything here belongs to the main thread.
#pragma once

#include "platform/win/dialog_template.h"
#include "platform/win/pmwin.h"

// The reasons WinCreateHelpInstance gives in HELPINIT::ulReturnCode.
constexpr ULONG HELP_ERROR_BAD_INIT = 0x2001;         // No or short HELPINIT.
constexpr ULONG HELP_ERROR_NO_TABLE = 0x2002;         // The help table is not in the resources.
constexpr ULONG HELP_ERROR_NO_LIBRARY = 0x2003;       // No library name given.
constexpr ULONG HELP_ERROR_LIBRARY_MISSING = 0x2004;  // The library file cannot be read.
constexpr ULONG HELP_ERROR_LIBRARY_BROKEN = 0x2005;   // The library file is not a valid library.

// The panel that F1 shows for control controlId of window windowId (0 for
// no control): the control's panel from the window's subtable, else the
// window's extended help panel; 0 when the table has no entry for the
// window.
ULONG HelpPanelFor(const HelpTable& table, ULONG windowId, ULONG controlId);

// The F1 handler that help instances install with WinSetHelpRequestHandler:
// finds the associated window nearest to the focus and shows its panel.
void ShowHelpForWindow(HWND dialog, HWND focus);

// The panel on view in the instance's viewer, or 0 when nothing is shown.
// For tests and for a caller that wants to know whether help is open.
ULONG QueryShownHelpPanel(HWND helpInstance);

// The help instance associated with hwnd, or 0.
HWND QueryAssociatedHelpInstance(HWND hwnd);
