// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Internal to the window layer: the widget of a frame as the layer places
// it, below the dialog that turns its Qt input into messages.
#pragma once

#include <QSize>
#include <QWidget>

class FrameWidget : public QWidget {
 public:
  explicit FrameWidget(QWidget* parent) : QWidget(parent) {}

  // Controls keep their distance from the frame's bottom edge, as their
  // positions are given from the lower left: a frame made lower cuts off
  // its top. A frame larger than its template moves and grows each control
  // by its share of the growth (ControlSizing). Called whenever the
  // frame's size may have changed.
  void KeepControlsAtBottom();
  // The client area's size as the template gives it.
  void SetTemplateSize(const QSize& size) { templateSize_ = size; }
  QSize TemplateSize() const { return templateSize_; }

  // A top-level frame without a sizing border keeps the size the program
  // gives it; the user cannot drag it. A frame with its maximise button on
  // it stays sizeable so that window managers keep offering that button
  // (DialogWindow::UpdateFrameFlags).
  bool FixedSize() const { return fixedSize_; }
  void SetFixedSizeFrame(bool fixed) { fixedSize_ = fixed; }
  // The height of the title bar above the widget, counted in the window's
  // height (0 for pages and frames without a title bar).
  int TitleBarHeight() const { return titleBarHeight_; }
  void SetTitleBarHeight(int height) { titleBarHeight_ = height; }

 private:
  QSize placedSize_;  // The size the controls are placed for.
  QSize templateSize_;
  bool fixedSize_ = false;
  int titleBarHeight_ = 0;
};
