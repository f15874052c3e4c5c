// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/win/frame.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <cmath>
#include <cstdlib>

#include "platform/win/dialog_window.h"
#include "platform/win/message_queue.h"
#include "platform/win/window_table.h"

namespace {

Window* Live(HWND hwnd) {
  Window* window = WindowTable::Instance().Find(hwnd);
  return window != nullptr && !window->destroying ? window : nullptr;
}

int ParentHeight(const QWidget* widget) {
  if (widget->isWindow() || widget->parentWidget() == nullptr)
    return ScreenRect().height();
  return widget->parentWidget()->height();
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
SWP OfferedRecord(DialogWindow* dialog, ULONG flags, ULONG state) {
  SWP record = PositionOf(dialog->widget);
  record.hwnd = dialog->hwnd;
  record.fl = flags;
  if (state == SWP_MAXIMIZE) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen != nullptr ? screen->availableGeometry() : ScreenRect();
    record.x = area.x();
    record.y = ScreenRect().height() - (area.y() + area.height());
    record.cx = area.width();
    record.cy = area.height();
  } else if (state == SWP_RESTORE && dialog->restoreGeometry.isValid()) {
    const SWP before = PositionOfGeometry(dialog->widget, dialog->restoreGeometry);
    record.x = before.x;
    record.y = before.y;
    record.cx = before.cx;
    record.cy = before.cy;
  }
  return record;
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

QRect ScreenRect() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->geometry() : QRect(0, 0, 1024, 768);
}

int TitleBarHeight(const QWidget* widget) {
  const auto* dialog = dynamic_cast<const DialogWidget*>(widget);
  return dialog != nullptr && widget->isWindow() ? dialog->TitleBarHeight() : 0;
}

SWP PositionOfGeometry(const QWidget* widget, const QRect& geometry) {
  SWP position;
  if (widget == nullptr)
    return position;
  position.x = geometry.x();
  position.y = ParentHeight(widget) - (geometry.y() + geometry.height());
  position.cx = geometry.width();
  position.cy = geometry.height() + TitleBarHeight(widget);
  return position;
}

namespace {

// At a fractional scale the window system holds a window in device pixels,
// and may round its size to whole size increments (Qt asks for increments
// of one logical pixel in device pixels, so two at a scale of 1.5): what it
// reports back can be a logical pixel off what the layer gave.
bool WithinRounding(const QWidget* widget, const QRect& one, const QRect& other) {
  const qreal ratio = widget->devicePixelRatioF();
  const int slack = ratio == std::floor(ratio) ? 0 : 1;
  return std::abs(one.left() - other.left()) <= slack &&
         std::abs(one.top() - other.top()) <= slack &&
         std::abs(one.width() - other.width()) <= slack &&
         std::abs(one.height() - other.height()) <= slack;
}

}  // namespace

QRect CountedGeometry(const QWidget* widget) {
  const QRect actual = widget->geometry();
  const auto* dialog =
      widget->isWindow()
          ? dynamic_cast<const DialogWindow*>(WindowTable::Instance().FindByWidget(widget))
          : nullptr;
  if (dialog == nullptr || !dialog->settledGeometry.isValid())
    return actual;
  return WithinRounding(widget, actual, dialog->settledGeometry) ? dialog->settledGeometry : actual;
}

SWP PositionOf(const QWidget* widget) {
  return widget != nullptr ? PositionOfGeometry(widget, CountedGeometry(widget)) : SWP{};
}

namespace {

// The client area of a top-level window moved so that its frame, title bar
// included, lies on the available area of its screen (the screen less the
// desktop's panels): pushed left and up from the right and bottom edges,
// then right and down from the left and top ones, so that a window larger
// than the area keeps its title bar and left edge on it. The frame is the
// window manager's once it has said what it draws, and at least the title
// bar the layer counts.
QRect FrameInsideScreen(const QWidget* widget, const QRect& client) {
  const QScreen* screen = widget->screen();
  if (screen == nullptr)
    screen = QGuiApplication::primaryScreen();
  if (screen == nullptr)
    return client;
  const QRect area = screen->availableGeometry();
  QMargins frame =
      widget->windowHandle() != nullptr ? widget->windowHandle()->frameMargins() : QMargins();
  frame.setTop(std::max(frame.top(), TitleBarHeight(widget)));
  QRect outer = client.marginsAdded(frame);
  if (outer.right() > area.right())
    outer.moveRight(area.right());
  if (outer.bottom() > area.bottom())
    outer.moveBottom(area.bottom());
  if (outer.left() < area.left())
    outer.moveLeft(area.left());
  if (outer.top() < area.top())
    outer.moveTop(area.top());
  return outer.marginsRemoved(frame);
}

}  // namespace

void PlaceWidget(QWidget* widget, LONG x, LONG y, LONG cx, LONG cy) {
  const int clientHeight = std::max<LONG>(0, cy - TitleBarHeight(widget));
  auto* dialogWidget = dynamic_cast<DialogWidget*>(widget);
  if (dialogWidget != nullptr && dialogWidget->FixedSize())
    widget->setFixedSize(cx, clientHeight);
  QRect client(x, ParentHeight(widget) - (y + clientHeight), cx, clientHeight);
  if (dialogWidget != nullptr && widget->isWindow() && widget->isVisible())
    client = FrameInsideScreen(widget, client);
  widget->setGeometry(client);
  if (auto* dialog = dynamic_cast<DialogWidget*>(widget))
    dialog->KeepControlsAtBottom();
}

void KeepFrameOnScreen(QWidget* widget) {
  if (widget == nullptr || !widget->isWindow())
    return;
  const QRect inside = FrameInsideScreen(widget, widget->geometry());
  if (inside != widget->geometry()) {
    widget->setGeometry(inside);
    if (auto* dialogWidget = dynamic_cast<DialogWidget*>(widget))
      dialogWidget->KeepControlsAtBottom();
  }
}

void ApplyFrameState(DialogWindow* dialog, ULONG state, const SWP& record) {
  QWidget* widget = dialog->widget;
  if (widget == nullptr)
    return;
  const bool wasNormal = dialog->frameState != SWP_MINIMIZE && dialog->frameState != SWP_MAXIMIZE;
  if (wasNormal && state != SWP_RESTORE)
    dialog->restoreGeometry = CountedGeometry(widget);
  dialog->frameState = state;
  dialog->applyingState = true;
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
  dialog->applyingState = false;
}

BOOL ChangeFrameState(DialogWindow* dialog, ULONG flags) {
  const HWND hwnd = dialog->hwnd;
  const ULONG state = TargetState(flags);
  SWP record = OfferedRecord(dialog, flags, state);
  WinSendMsg(hwnd, WM_MINMAXFRAME, MPFROMHWND(hwnd), MPFROMP(&record));
  auto* after = dynamic_cast<DialogWindow*>(Live(hwnd));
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
ULONG RequestedChange(const DialogWindow* dialog, Qt::WindowStates newState, bool* refused) {
  const ULONG onFrame = dialog->FrameControlsOnFrame();
  *refused = false;
  if (newState & Qt::WindowMinimized) {
    if (dialog->frameState == SWP_MINIMIZE)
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
    return dialog->frameState == SWP_MAXIMIZE ? SWP_RESTORE : SWP_MAXIMIZE;
  }
  return dialog->frameState == SWP_MINIMIZE ? SWP_RESTORE : 0;
}

// Undoes what the window manager did on its own: its maximised state (and
// a state it was refused) and the geometry it gave the window with it. The
// layer's own placement reports the move back as WM_MOVE.
void PutBackFromManager(DialogWindow* dialog, bool refused) {
  QWidget* widget = dialog->widget;
  dialog->applyingState = true;
  Qt::WindowStates kept = widget->windowState() & ~kManagerStates;
  if (refused)
    kept = dialog->frameState == SWP_MINIMIZE ? Qt::WindowMinimized : Qt::WindowNoState;
  if (widget->windowState() != kept)
    widget->setWindowState(kept);
  if (dialog->settledGeometry.isValid() &&
      !WithinRounding(widget, widget->geometry(), dialog->settledGeometry)) {
    widget->setGeometry(dialog->settledGeometry);
  }
  dialog->applyingState = false;
}

}  // namespace

void WindowManagerStateChanged(HWND hwnd, Qt::WindowStates newState) {
  auto* dialog = dynamic_cast<DialogWindow*>(Live(hwnd));
  if (dialog == nullptr)
    return;
  --dialog->managerStatesPending;
  bool refused = false;
  const ULONG change = RequestedChange(dialog, newState, &refused);
  if (change == 0 && !refused) {
    WindowManagerMoved(hwnd);
    return;
  }
  PutBackFromManager(dialog, refused);
  if (change != 0)
    ChangeFrameState(dialog, change | SWP_SHOW);
}

void WindowManagerMoved(HWND hwnd) {
  auto* dialog = dynamic_cast<DialogWindow*>(Live(hwnd));
  if (dialog == nullptr || !dialog->widget)
    return;
  dialog->managerGeometryPending = false;
  QWidget* widget = dialog->widget;
  // A state change still to be taken up puts the window back itself.
  if (dialog->managerStatesPending > 0 || (widget->windowState() & kManagerStates))
    return;
  // The layer's own last placement, as the window system holds it, counts
  // as given, whatever the window manager did in between.
  const QRect now = widget->geometry();
  const QRect before = dialog->settledGeometry;
  QRect counted = now;
  if (dialog->placedGeometry.isValid() && WithinRounding(widget, now, dialog->placedGeometry)) {
    counted = dialog->placedGeometry;
  } else if (before.isValid() && WithinRounding(widget, now, before)) {
    return;
  }
  if (counted == before)
    return;
  dialog->settledGeometry = counted;
  const SWP from = PositionOfGeometry(widget, before);
  const SWP to = PositionOfGeometry(widget, counted);
  if (!before.isValid() || from.x != to.x || from.y != to.y)
    WinSendMsg(hwnd, WM_MOVE, 0, 0);
}

BOOL WinSetWindowPos(HWND hwnd, HWND insertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG flags) {
  Window* window = Live(hwnd);
  if (window == nullptr)
    return 0;
  auto* dialog = dynamic_cast<DialogWindow*>(window);
  if (dialog != nullptr && dialog->TopLevel() &&
      (flags & (SWP_MINIMIZE | SWP_MAXIMIZE | SWP_RESTORE))) {
    return ChangeFrameState(dialog, flags);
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
  if (auto* dialog = dynamic_cast<DialogWindow*>(window)) {
    swp->fl = dialog->frameState;
    // A shown window that is neither minimised nor maximised is restored,
    // whether or not it ever was minimised or maximised before.
    if (swp->fl == 0 && dialog->widget && dialog->widget->isVisible())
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
