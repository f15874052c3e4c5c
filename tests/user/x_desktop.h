// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What a user does and sees on the desktop, through the standard tools:
// xdotool for the keyboard, the mouse and the list of windows, xwininfo and
// xprop for where a window is and what state the window manager gives it,
// ImageMagick's import for screenshots. DISPLAY names the desktop.
//
// Every position is in screen pixels, origin at the top left.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace user_test {

using std::chrono::milliseconds;

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  int Right() const { return x + width; }
  int Bottom() const { return y + height; }
};

// The window manager's frame around a client window (_NET_FRAME_EXTENTS).
struct FrameExtents {
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;
};

struct XWindow {
  unsigned long id = 0;
  std::string title;
};

// The visible top-level windows of a process (by _NET_WM_PID), with their
// titles, in the order xdotool lists them.
std::vector<XWindow> VisibleWindows(pid_t pid);
// The first visible window of pid whose title matches the extended regular
// expression, once it is there; 0 when none came within the deadline.
unsigned long WaitForWindow(pid_t pid, const std::string& titlePattern,
                            milliseconds deadline = std::chrono::seconds(20));
// Whether a visible window of pid has a title that matches, as it stands.
bool ShowsWindow(pid_t pid, const std::string& titlePattern);
// Waits until no visible window of pid matches; false when one still does.
bool WaitForNoWindow(pid_t pid, const std::string& titlePattern,
                     milliseconds deadline = std::chrono::seconds(20));
// Whether the window exists and is mapped (viewable).
bool IsMapped(unsigned long window);

// The client area on the screen; nullopt when the window is gone.
std::optional<Rect> ClientRect(unsigned long window);
std::optional<FrameExtents> Frame(unsigned long window);
// The client area once it has stood still for a moment: the window manager
// and the program may move a window more than once after a change of form.
std::optional<Rect> SettledClientRect(unsigned long window);
// The atoms of _NET_WM_ALLOWED_ACTIONS, such as "_NET_WM_ACTION_MAXIMIZE_HORZ".
std::vector<std::string> AllowedActions(unsigned long window);
// WM_STATE as the window manager set it: "Normal", "Iconic" or "Withdrawn".
std::string IcccmState(unsigned long window);
// Whether the point lies on the window's frame and no window of the
// manager's stacking order above it covers the point there.
bool TopmostAt(unsigned long window, int x, int y);
// The list of every window on the screen (xwininfo -root -tree).
std::string WindowTree();

// Input, as the user gives it. Activate raises the window and gives it the
// focus, as a click on it would; the rest goes to whatever has the focus.
bool Activate(unsigned long window);
// Whether window is the active one, the one typing goes to.
bool IsActive(unsigned long window);
bool Click(int x, int y, int button = 1);
bool TypeText(const std::string& text);
// A key or chord in xdotool's names: "Return", "F1", "ctrl+End".
bool PressKey(const std::string& keys);
bool Screenshot(const std::string& path);

}  // namespace user_test
