// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/win/frame_state.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

#include "platform/win/frame_geometry.h"
#include "platform/win/frame_window.h"
#include "platform/win/window_table.h"

namespace {

FrameWindow* LiveFrame(HWND hwnd) {
  auto* frame = WindowTable::Instance().FindAs<FrameWindow>(hwnd);
  return frame != nullptr && !frame->destroying ? frame : nullptr;
}

ULONG TargetState(ULONG flags) {
  if (flags & SWP_MINIMIZE)
    return SWP_MINIMIZE;
  if (flags & SWP_MAXIMIZE)
    return SWP_MAXIMIZE;
  return SWP_RESTORE;
}

// The record offered for a change to state: a minimise keeps the window
// where it is, a maximise offers the screen's work area, a restore the
// place the window had before it was minimised or maximised.
SWP OfferedRecord(FrameWindow* frame, ULONG flags, ULONG state) {
  SWP record = PositionOf(frame->widget);
  record.hwnd = frame->hwnd;
  record.fl = flags;
  if (state == SWP_MAXIMIZE) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen != nullptr ? screen->availableGeometry() : ScreenRect();
    record.x = area.x();
    record.y = ScreenRect().height() - (area.y() + area.height());
    record.cx = area.width();
    record.cy = area.height();
  } else if (state == SWP_RESTORE && frame->restoreGeometry.isValid()) {
    const SWP before = PositionOfGeometry(frame->widget, frame->restoreGeometry);
    record.x = before.x;
    record.y = before.y;
    record.cx = before.cx;
    record.cy = before.cy;
  }
  return record;
}

}  // namespace

void ApplyFrameState(FrameWindow* frame, ULONG state, const SWP& record) {
  QWidget* widget = frame->widget;
  if (widget == nullptr)
    return;
  const bool wasNormal = frame->frameState != SWP_MINIMIZE && frame->frameState != SWP_MAXIMIZE;
  if (wasNormal && state != SWP_RESTORE)
    frame->restoreGeometry = CountedGeometry(widget);
  frame->frameState = state;
  frame->applyingState = true;
  if (state == SWP_MINIMIZE) {
    // A hidden window takes the state when it is shown.
    widget->setWindowState(widget->windowState() | Qt::WindowMinimized);
  } else {
    // The maximised state is the window's full form: the record's geometry
    // in a normal Qt window, not a screen-filling one.
    if (widget->windowState() != Qt::WindowNoState)
      widget->setWindowState(Qt::WindowNoState);
    PlaceWidget(widget, record.x, record.y, std::max<LONG>(0, record.cx),
                std::max<LONG>(0, record.cy));
    if (record.fl & SWP_HIDE) {
      widget->hide();
    } else if (record.fl & SWP_SHOW) {
      widget->show();
    }
  }
  frame->applyingState = false;
}

BOOL ChangeFrameState(FrameWindow* frame, ULONG flags) {
  const HWND hwnd = frame->hwnd;
  const ULONG state = TargetState(flags);
  SWP record = OfferedRecord(frame, flags, state);
  WinSendMsg(hwnd, WM_MINMAXFRAME, MPFROMHWND(hwnd), MPFROMP(&record));
  FrameWindow* after = LiveFrame(hwnd);
  if (after == nullptr)
    return 0;
  ApplyFrameState(after, state, record);
  return 1;
}

namespace {

constexpr Qt::WindowStates kManagerStates = Qt::WindowMaximized | Qt::WindowFullScreen;

// The change a state of the window manager's asks of the frame, 0 when it
// asks for none. A frame is minimised or maximised only through a button
// it has; a window manager that offers one anyway is not followed.
ULONG RequestedChange(const FrameWindow* frame, Qt::WindowStates newState, bool* refused) {
  const ULONG onFrame = frame->FrameControlsOnFrame();
  *refused = false;
  if (newState & Qt::WindowMinimized) {
    if (frame->frameState == SWP_MINIMIZE)
      return 0;
    *refused = !(onFrame & FCF_MINBUTTON);
    return *refused ? 0 : SWP_MINIMIZE;
  }
  if (newState & kManagerStates) {
    // The layer keeps a maximised frame as a normal Qt window, so the
    // window manager's maximise button on it means "restore".
    *refused = !(onFrame & FCF_MAXBUTTON);
    if (*refused)
      return 0;
    return frame->frameState == SWP_MAXIMIZE ? SWP_RESTORE : SWP_MAXIMIZE;
  }
  return frame->frameState == SWP_MINIMIZE ? SWP_RESTORE : 0;
}

// Undoes what the window manager did on its own: its maximised state (and
// a state it was refused) and the geometry it gave the window with it. The
// layer's own placement reports the move back as WM_MOVE.
void PutBackFromManager(FrameWindow* frame, bool refused) {
  QWidget* widget = frame->widget;
  frame->applyingState = true;
  Qt::WindowStates kept = widget->windowState() & ~kManagerStates;
  if (refused)
    kept = frame->frameState == SWP_MINIMIZE ? Qt::WindowMinimized : Qt::WindowNoState;
  if (widget->windowState() != kept)
    widget->setWindowState(kept);
  if (frame->settledGeometry.isValid() &&
      !WithinRounding(widget, widget->geometry(), frame->settledGeometry)) {
    widget->setGeometry(frame->settledGeometry);
  }
  frame->applyingState = false;
}

}  // namespace

void WindowManagerStateChanged(HWND hwnd, Qt::WindowStates newState) {
  FrameWindow* frame = LiveFrame(hwnd);
  if (frame == nullptr)
    return;
  --frame->managerStatesPending;
  bool refused = false;
  const ULONG change = RequestedChange(frame, newState, &refused);
  if (change == 0 && !refused) {
    WindowManagerMoved(hwnd);
    return;
  }
  PutBackFromManager(frame, refused);
  if (change != 0)
    ChangeFrameState(frame, change | SWP_SHOW);
}

void WindowManagerMoved(HWND hwnd) {
  FrameWindow* frame = LiveFrame(hwnd);
  if (frame == nullptr || !frame->widget)
    return;
  frame->managerGeometryPending = false;
  QWidget* widget = frame->widget;
  // A state change still to be taken up puts the window back itself.
  if (frame->managerStatesPending > 0 || (widget->windowState() & kManagerStates))
    return;
  // The layer's own last placement, as the window system holds it, counts
  // as given, whatever the window manager did in between.
  const QRect now = widget->geometry();
  const QRect before = frame->settledGeometry;
  QRect counted = now;
  if (frame->placedGeometry.isValid() && WithinRounding(widget, now, frame->placedGeometry)) {
    counted = frame->placedGeometry;
  } else if (before.isValid() && WithinRounding(widget, now, before)) {
    return;
  }
  if (counted == before)
    return;
  frame->settledGeometry = counted;
  const SWP from = PositionOfGeometry(widget, before);
  const SWP to = PositionOfGeometry(widget, counted);
  if (!before.isValid() || from.x != to.x || from.y != to.y)
    WinSendMsg(hwnd, WM_MOVE, 0, 0);
}
