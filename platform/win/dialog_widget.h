// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Internal to the window layer: the widget of a dialog, above its window.
#pragma once

#include <QSize>

#include "platform/win/dialog_window.h"
#include "platform/win/frame_widget.h"

// The QWidget of a dialog: turns the frame's and the surface's Qt input
// into the program's messages.
class DialogWidget : public FrameWidget {
 public:
  explicit DialogWidget(QWidget* parent) : FrameWidget(parent) {}

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void changeEvent(QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  DialogWindow* Dialog() const;
  MPARAM PointerPosition(const QPoint& position) const;
  // Asks the window for its popup menu at the control with the focus.
  void RequestMenuAtFocus();
  void FollowGeometry(bool fromWindowSystem, bool moved);
};
