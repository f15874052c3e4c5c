// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the X server and its window manager say about a window, asked of the
// standard X tools (xwininfo, xprop), input given through xdotool, and
// screenshots taken with ImageMagick.
// Every rectangle is in the screen's device pixels.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <string>
#include <vector>

namespace desktop_check {

struct XPlacement {
  QRect client;         // The window's client area on the screen.
  QMargins frame;       // The window manager's frame around it (_NET_FRAME_EXTENTS).
  QSize screen;         // The root window.
  bool framed = false;  // The window manager has put its frame around it.
};

// False when the tools cannot tell (no such window, no X server).
bool QueryPlacement(unsigned long windowId, XPlacement* placement);

// The actions the window manager allows on the window
// (_NET_WM_ALLOWED_ACTIONS), such as "_NET_WM_ACTION_MAXIMIZE_VERT".
bool QueryAllowedActions(unsigned long windowId, std::vector<std::string>* actions);

// The buttons the window manager draws in the window's title bar right of
// the title, left to right, on the screen. Under openbox's usual title
// layout ("NLIMC") they are the minimise, maximise and close buttons.
bool QueryTitleButtons(unsigned long windowId, std::vector<QRect>* buttons);

// Input as a user gives it, through the XTEST extension (xdotool): a click
// of the first mouse button, and a drag with it held down.
bool Click(const QPoint& at);
bool Drag(const QPoint& from, const QPoint& to);

// A rectangle drawn over a screenshot, green when it passed, red when not.
struct Mark {
  QRect rect;
  bool passed;
};

// Takes the whole screen into screenPath.
bool Screenshot(const std::string& screenPath);
// Cuts the part at cut out of a screenshot into cutPath, with marks drawn
// over it (their rectangles are screen pixels, like cut).
bool CutOut(const std::string& screenPath, const std::string& cutPath, const QRect& cut,
            const std::vector<Mark>& marks);

}  // namespace desktop_check
