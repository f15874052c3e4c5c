// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Internal to the window layer: dialog units, and how a template becomes a
// window's geometry.
//
// The templates were drawn for a system font whose character cell is 6
// pixels wide and 16 high (the VGA system font), with 32 by 32 pixel icons
// and a title bar of about 20 pixels. A horizontal dialog unit is a quarter
// of the dialog font's average character width; a vertical unit is an
// eighth of its cell height, which is the font's line height or 8/3 of its
// average width, whichever is more. A font of flatter proportions than the
// system font (a line 14 pixels high at a width of 6) would otherwise leave
// every control too low for the text, icons and title bar that the
// templates were laid out around. Both units grow and shrink with the font.
//
// The geometry rule, by which every control of a template, at the
// template's size, is drawn whole:
// - A template's width and height are those of its window's client area.
//   The title bar, when the frame has one, sits above the client area and
//   is counted in the window's height (WinQueryWindowPos, WinQueryWindowRect,
//   WinSetWindowPos), so a window as loaded is its template's height plus
//   the title bar high, and no control lies under the title bar.
// - A static icon takes the size of its pointer (kPointerSize square) with
//   its lower left corner at the template's position, as the platform's icon
//   controls do: the template's width and height for it are not used.
// - A control that reaches past the template's right or top edge (an icon
//   wider than the room left to it, the main window's status list) widens or
//   heightens the client area until it holds the control whole.
// - Controls keep their distance from the client area's bottom edge: a
//   window made lower than its template cuts off its top (FrameWidget).
#pragma once

#include <QFont>
#include <QRect>
#include <QSize>
#include <vector>

#include "platform/win/dialog_template.h"

class DialogUnits {
 public:
  explicit DialogUnits(const QFont& font);

  int X(int units) const;
  int Y(int units) const;

 private:
  qreal charWidth_;
  qreal cellHeight_;
};

// A template in pixels: the client area's size and each control's
// rectangle in it (Qt coordinates, origin at the top left), in template
// order.
struct TemplateLayout {
  QSize client;
  std::vector<QRect> controls;
};

TemplateLayout LayOutTemplate(const DialogTemplate& dialogTemplate, const DialogUnits& units);

// A presentation font such as "8.Helv"; the application font when the text
// is null or cannot be read.
QFont FontFromPresentation(const char* presentation);
