// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/win/frame_geometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/win/frame_widget.h"
#include "platform/win/frame_window.h"
#include "platform/win/window_table.h"

namespace {

int ParentHeight(const QWidget* widget) {
  if (widget->isWindow() || widget->parentWidget() == nullptr)
    return ScreenRect().height();
  return widget->parentWidget()->height();
}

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

QRect ScreenRect() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->geometry() : QRect(0, 0, 1024, 768);
}

int TitleBarHeight(const QWidget* widget) {
  const auto* frame = dynamic_cast<const FrameWidget*>(widget);
  return frame != nullptr && widget->isWindow() ? frame->TitleBarHeight() : 0;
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

bool WithinRounding(const QWidget* widget, const QRect& one, const QRect& other) {
  const qreal ratio = widget->devicePixelRatioF();
  const int slack = ratio == std::floor(ratio) ? 0 : 1;
  return std::abs(one.left() - other.left()) <= slack &&
         std::abs(one.top() - other.top()) <= slack &&
         std::abs(one.width() - other.width()) <= slack &&
         std::abs(one.height() - other.height()) <= slack;
}

QRect CountedGeometry(const QWidget* widget) {
  const QRect actual = widget->geometry();
  const auto* frame =
      widget->isWindow()
          ? dynamic_cast<const FrameWindow*>(WindowTable::Instance().FindByWidget(widget))
          : nullptr;
  if (frame == nullptr || !frame->settledGeometry.isValid())
    return actual;
  return WithinRounding(widget, actual, frame->settledGeometry) ? frame->settledGeometry : actual;
}

SWP PositionOf(const QWidget* widget) {
  return widget != nullptr ? PositionOfGeometry(widget, CountedGeometry(widget)) : SWP{};
}

void PlaceWidget(QWidget* widget, LONG x, LONG y, LONG cx, LONG cy) {
  const int clientHeight = std::max<LONG>(0, cy - TitleBarHeight(widget));
  auto* frame = dynamic_cast<FrameWidget*>(widget);
  if (frame != nullptr && frame->FixedSize())
    widget->setFixedSize(cx, clientHeight);
  QRect client(x, ParentHeight(widget) - (y + clientHeight), cx, clientHeight);
  if (frame != nullptr && widget->isWindow() && widget->isVisible())
    client = FrameInsideScreen(widget, client);
  widget->setGeometry(client);
  if (frame != nullptr)
    frame->KeepControlsAtBottom();
}

void KeepFrameOnScreen(QWidget* widget) {
  if (widget == nullptr || !widget->isWindow())
    return;
  const QRect inside = FrameInsideScreen(widget, widget->geometry());
  if (inside != widget->geometry()) {
    widget->setGeometry(inside);
    if (auto* frame = dynamic_cast<FrameWidget*>(widget))
      frame->KeepControlsAtBottom();
  }
}
