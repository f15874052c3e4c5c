// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The main window's frame buttons pressed as a user presses them, on the
// window manager's own title bar. A window manager carries out its maximise
// itself (it moves and sizes the window, then reports the state); the
// program must still give its forms at the place where the user left the
// window, and remember that place, and only that, for the next start.
#pragma once

#include "platform/win/pmwin.h"
#include "tests/desktop/window_check.h"

namespace desktop_check {

// Moves the main window by its title bar, then presses its maximise button
// over and over, with the mini icon on and off, and looks at each form.
// Returns the place (x, y) the user moved the window to, which is where
// every form must stand.
POINTL CheckFrameButtons(Checker& checker, HWND main);

// Closes the main window as the user does (WM_CLOSE), which stores its
// position, and checks that the store holds place.
void CheckStoredPlace(Checker& checker, HWND main, const POINTL& place);

}  // namespace desktop_check
