// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The main window's four forms (full, compact, mini icon, minimised): where
// it remembers its placement, how it takes up the stored placement at
// creation, and how it switches forms.
#pragma once

#include "platform/win/pmwin.h"

// The remembered rectangle. Width and height are those of the window as
// created; x and y follow the window while it is not minimised.
struct Placement {
  LONG x = 0;
  LONG y = 0;
  LONG cx = 0;
  LONG cy = 0;
};
extern Placement SavedPlacement;

// Creation steps, after the transport has been started.
void TakeUpStoredPlacement(HWND hwnd);
// WM_MOVE.
void FollowMove(HWND hwnd);
// WM_MINMAXFRAME: changes the record the frame is about to apply.
void SwitchForm(HWND hwnd, SWP* swp);
// UM_RESTORE_WINDOW, after JotnetIcon changed.
void ReapplyForm(HWND hwnd);
// The popup menu's "~Maximize": frame controls back, then the full form.
void MaximizeForm(HWND hwnd);
