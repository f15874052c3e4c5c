// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/win/frame_widget.h"

#include <algorithm>

#include "platform/win/window_table.h"

namespace {

// A control's share, in halves, of the growth beyond the template.
int Share(unsigned char halves, int growth) {
  // Negative growth counts as none, and an odd product rounds down: 1 half of a growth of 15 gives
  // 7, 2 halves give all 15.
  return halves * std::max(0, growth) / 2;
}

}  // namespace

void FrameWidget::KeepControlsAtBottom() {
  // The first call finds no earlier size, so it only records the current one and moves nothing.
  const QSize before = placedSize_.isValid() ? placedSize_ : size();
  placedSize_ = size();
  if (before == size())
    return;
  const QSize base = templateSize_.isValid() ? templateSize_ : before;
  const int oldWidth = before.width() - base.width();
  const int newWidth = width() - base.width();
  const int oldHeight = before.height() - base.height();
  const int newHeight = height() - base.height();
  const int shift = height() - before.height();
  for (QObject* child : children()) {
    auto* control = qobject_cast<QWidget*>(child);
    if (control == nullptr || control->isWindow())
      continue;
    ControlSizing sizing;
    if (const Window* window = WindowTable::Instance().FindByWidget(control))
      sizing = window->sizing;
    // Subtracting two rounded shares keeps rounding from piling up over many small resizes: with 1
    // half, growing 0 to 1 to 2 moves 0, then 1, as one step of 2 would.
    const auto change = [](unsigned char halves, int from, int to) {
      return Share(halves, to) - Share(halves, from);
    };
    const int grownHeight = change(sizing.cy, oldHeight, newHeight);
    // Qt measures y from the top, so shift keeps the distance to the bottom edge, and the
    // control's shares raise it from there.
    control->setGeometry(
        control->x() + change(sizing.x, oldWidth, newWidth),
        control->y() + shift - change(sizing.y, oldHeight, newHeight) - grownHeight,
        control->width() + change(sizing.cx, oldWidth, newWidth), control->height() + grownHeight);
  }
}
