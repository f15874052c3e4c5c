// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window positions of the window system's interface: where a window
// is, its frame's state and the system values of the screen.
#include <QApplication>
#include <QFontMetrics>

#include "platform/win/frame_geometry.h"
#include "platform/win/frame_state.h"
#include "platform/win/frame_window.h"
#include "platform/win/window_table.h"

namespace {

Window* Live(HWND hwnd) {
  Window* window = WindowTable::Instance().Find(hwnd);
  return window != nullptr && !window->destroying ? window : nullptr;
}

// Qt cannot take the activation away from a window; a deactivated window
// goes behind the others, and the first other visible window of the
// program is activated in its place.
void Deactivate(Window* window) {
  QWidget* widget = window->widget;
  if (!widget->isWindow())
    return;
  widget->setAttribute(Qt::WA_ShowWithoutActivating);
  widget->lower();
  if (QApplication::activeWindow() != widget)
    return;
  for (Window* other : WindowTable::Instance().Children(HWND_DESKTOP)) {
    if (other != window && other->widget && other->widget->isVisible()) {
      other->widget->activateWindow();
      return;
    }
  }
}

void ApplyPosition(Window* window, HWND insertBehind, const SWP& request) {
  QWidget* widget = window->widget;
  if (widget == nullptr)
    return;
  const ULONG flags = request.fl;
  if (flags & (SWP_MOVE | SWP_SIZE)) {
    SWP position = PositionOf(widget);
    if (flags & SWP_SIZE) {
      position.cx = std::max<LONG>(0, request.cx);
      position.cy = std::max<LONG>(0, request.cy);
    }
    if (flags & SWP_MOVE) {
      position.x = request.x;
      position.y = request.y;
    }
    PlaceWidget(widget, position.x, position.y, position.cx, position.cy);
  }
  if (flags & SWP_ZORDER) {
    if (insertBehind == HWND_TOP) {
      widget->raise();
    } else if (insertBehind == HWND_BOTTOM) {
      widget->lower();
    } else if (Window* behind = Live(insertBehind); behind != nullptr && behind->widget) {
      widget->stackUnder(behind->widget);
    }
  }
  if (flags & SWP_HIDE)
    widget->hide();
  if (flags & SWP_SHOW)
    widget->show();
  if (flags & SWP_ACTIVATE) {
    widget->raise();
    widget->activateWindow();
  }
  if (flags & SWP_DEACTIVATE)
    Deactivate(window);
}

// The title bar counted in a top-level window's height: one line of the
// application font with a few pixels above and below, as window managers
// draw theirs (about 20 pixels at the usual fonts). Counted higher than the
// one drawn, it would leave the compact forms of the main window, which are
// only this much higher than their row of buttons, too low for the buttons;
// counted lower, a window kept on the screen at the top would have its title
// bar partly above the screen.
constexpr int kTitleBarMargin = 3;

LONG TitleBarHeightForFont() {
  if (QApplication::instance() == nullptr)
    return 0;
  return QFontMetrics(QApplication::font()).height() + 2 * kTitleBarMargin;
}

}  // namespace

BOOL WinSetWindowPos(HWND hwnd, HWND insertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG flags) {
  Window* window = Live(hwnd);
  if (window == nullptr)
    return 0;
  auto* frame = dynamic_cast<FrameWindow*>(window);
  if (frame != nullptr && frame->TopLevel() &&
      (flags & (SWP_MINIMIZE | SWP_MAXIMIZE | SWP_RESTORE))) {
    return ChangeFrameState(frame, flags);
  }
  SWP request;
  request.fl = flags;
  request.x = x;
  request.y = y;
  request.cx = cx;
  request.cy = cy;
  ApplyPosition(window, insertBehind, request);
  return 1;
}

BOOL WinQueryWindowPos(HWND hwnd, SWP* swp) {
  Window* window = Live(hwnd);
  if (window == nullptr || swp == nullptr)
    return 0;
  *swp = PositionOf(window->widget);
  swp->hwnd = hwnd;
  if (auto* frame = dynamic_cast<FrameWindow*>(window)) {
    swp->fl = frame->frameState;
    // A shown window that is neither minimised nor maximised is restored,
    // whether or not it ever was minimised or maximised before.
    if (swp->fl == 0 && frame->widget && frame->widget->isVisible())
      swp->fl = SWP_RESTORE;
  }
  return 1;
}

BOOL WinRaiseWindow(HWND hwnd) {
  SWP place;
  if (!WinQueryWindowPos(hwnd, &place)) {
    return 0;
  }
  if (place.fl & SWP_MINIMIZE) {
    WinSetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_RESTORE);
  }
  return WinSetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER | SWP_SHOW | SWP_ACTIVATE);
}

BOOL WinQueryWindowRect(HWND hwnd, RECTL* rect) {
  Window* window = Live(hwnd);
  if (window == nullptr || rect == nullptr)
    return 0;
  *rect = RECTL{};
  if (window->kind == WindowKind::Desktop) {
    rect->xRight = ScreenRect().width();
    rect->yTop = ScreenRect().height();
  } else if (window->widget) {
    rect->xRight = window->widget->width();
    rect->yTop = window->widget->height() + TitleBarHeight(window->widget);
  }
  return 1;
}

LONG WinQuerySysValue(HWND, LONG index) {
  switch (index) {
    case SV_CXSCREEN:
      return ScreenRect().width();
    case SV_CYSCREEN:
      return ScreenRect().height();
    case SV_CYTITLEBAR:
      return TitleBarHeightForFont();
    default:
      return 0;
  }
}

// Each new top-level window is offered the next step of a cascade in the
// upper left area of the screen; the cascade starts over after ten steps.
BOOL WinQueryTaskSizePos(HAB, ULONG, SWP* swp) {
  if (swp == nullptr)
    return 0;
  static int step = 0;
  constexpr int kStep = 24;
  const QRect screen = ScreenRect();
  *swp = SWP{};
  swp->cx = screen.width() / 2;
  swp->cy = screen.height() / 2;
  swp->x = 32 + kStep * step;
  swp->y = screen.height() - 48 - kStep * step - swp->cy;
  step = (step + 1) % 10;
  return 1;
}
