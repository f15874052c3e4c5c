// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Internal to the window layer: frame geometry in the platform's
// coordinates, pixels with the origin at the lower left of the screen for
// top-level windows and of the parent for the rest.
#pragma once

#include <QRect>

#include "platform/win/window.h"

QRect ScreenRect();
// Window rectangle (x, y of the lower left corner, width, height) of a
// widget (or of a widget at geometry), and its inverse.
//
// A top-level frame's height includes its title bar, as the program's
// templates and sizes count it: the widget (the client area) is that much
// lower than the window's cy.
int TitleBarHeight(const QWidget* widget);
// The geometry the layer counts for a widget: a top-level frame's is the
// one the program or the user last gave it while what the window system
// reports stays within its rounding of it.
QRect CountedGeometry(const QWidget* widget);
SWP PositionOf(const QWidget* widget);
SWP PositionOfGeometry(const QWidget* widget, const QRect& geometry);
// A top-level window shown keeps its frame on the screen's available area:
// the placement moves it there (a hidden one is moved when it is shown).
void PlaceWidget(QWidget* widget, LONG x, LONG y, LONG cx, LONG cy);
void KeepFrameOnScreen(QWidget* widget);

// At a fractional scale the window system holds a window in device pixels,
// and may round its size to whole size increments (Qt asks for increments
// of one logical pixel in device pixels, so two at a scale of 1.5): what it
// reports back can be a logical pixel off what the layer gave.
bool WithinRounding(const QWidget* widget, const QRect& one, const QRect& other);
