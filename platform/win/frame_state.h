// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Internal to the window layer: a top-level frame minimised, maximised and
// restored, by the program or through the window manager's buttons.
#pragma once

#include <QWidget>

#include "platform/win/window.h"

class FrameWindow;

// Offers the change to the window as WM_MINMAXFRAME and applies the record
// as the window left it.
BOOL ChangeFrameState(FrameWindow* frame, ULONG flags);
// Sets the state and geometry of a record without offering it first (a
// restored stored position).
void ApplyFrameState(FrameWindow* frame, ULONG state, const SWP& record);

// Called through the event loop when the Qt window state changed under the
// window manager's hand.
void WindowManagerStateChanged(HWND frame, Qt::WindowStates newState);
// Called through the event loop after the window system moved or sized a
// top-level frame: a move of the user's is reported as WM_MOVE, the
// manager's own geometry around a state change is not.
void WindowManagerMoved(HWND frame);
