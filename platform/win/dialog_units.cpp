// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/win/dialog_units.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QString>
#include <algorithm>
#include <cmath>

#include "platform/win/pointer.h"

namespace {

// The system font the templates were drawn for: 6 by 16 pixels.
constexpr qreal kDesignCellProportion = 16.0 / 6.0;

bool IsIcon(const ControlTemplate& control) {
  // The low byte of the style holds the kind of static control, so the other style bits must be
  // masked off before comparing.
  return control.windowClass == WC_STATIC && (control.style & 0x00FF) == SS_ICON;
}

// A control's rectangle in pixels with the origin at the lower left.
QRect FromBottomLeft(const ControlTemplate& control, const DialogUnits& units) {
  const int left = units.X(control.x);
  const int bottom = units.Y(control.y);
  if (IsIcon(control))
    return QRect(left, bottom, kPointerSize, kPointerSize);
  // Sizes are differences of rounded edges, so controls that touch in the template still touch in
  // pixels. At a character width of 7, x 1 and cx 2 give edges 2 and 5: 3 wide, where X(2) alone
  // gives 4.
  return QRect(left, bottom, units.X(control.x + control.cx) - left,
               units.Y(control.y + control.cy) - bottom);
}

}  // namespace

DialogUnits::DialogUnits(const QFont& font) {
  const QFontMetricsF metrics(font);
  // The floor of 1 keeps both units above zero, and must come first because the cell height is
  // derived from it.
  charWidth_ = std::max<qreal>(1, metrics.averageCharWidth());
  cellHeight_ = std::max<qreal>(metrics.height(), charWidth_ * kDesignCellProportion);
}

int DialogUnits::X(int units) const {
  return static_cast<int>(std::lround(units * charWidth_ / 4));
}

int DialogUnits::Y(int units) const {
  return static_cast<int>(std::lround(units * cellHeight_ / 8));
}

TemplateLayout LayOutTemplate(const DialogTemplate& dialogTemplate, const DialogUnits& units) {
  std::vector<QRect> fromBottom;
  QSize client(units.X(dialogTemplate.cx), units.Y(dialogTemplate.cy));
  for (int i = 0; i < dialogTemplate.controlCount; ++i) {
    const QRect rect = FromBottomLeft(dialogTemplate.controls[i], units);
    // x() + width() is the exclusive edge; QRect::right() would be one pixel less.
    client = client.expandedTo(QSize(rect.x() + rect.width(), rect.y() + rect.height()));
    fromBottom.push_back(rect);
  }
  TemplateLayout layout{client, {}};
  // Flipping waits for a second pass because any control may still raise the client height. In a
  // client 100 high, a control 20 high at bottom 10 gets top 70.
  for (const QRect& rect : fromBottom) {
    layout.controls.emplace_back(rect.x(), client.height() - rect.y() - rect.height(), rect.width(),
                                 rect.height());
  }
  return layout;
}

QFont FontFromPresentation(const char* presentation) {
  QFont font = QApplication::font();
  if (presentation == nullptr)
    return font;
  const QString text = QString::fromLatin1(presentation);
  const qsizetype dot = text.indexOf('.');
  bool sized = false;
  const int points = text.left(dot).toInt(&sized);
  // Without a dot, left(-1) returns the whole text, so "10" parses as a number and only the dot
  // test rejects it.
  if (dot <= 0 || !sized || points <= 0 || points > 72)
    return font;
  QString family = text.mid(dot + 1);
  // The old bitmap face names stand for the usual sans-serif faces.
  if (family == "Helv" || family == "Helvetica")
    family = "Sans Serif";
  font.setFamily(family);
  font.setPointSize(points);
  return font;
}
