#include "platform/win/dialog_units.h"

#include <QApplication>
#include <QString>

DialogUnits::DialogUnits(const QFont& font) {
  const QFontMetrics metrics(font);
  charWidth_ = std::max(1, metrics.averageCharWidth());
  charHeight_ = std::max(1, metrics.height());
}

int DialogUnits::X(int units) const {
  return (units * charWidth_ + 2) / 4;
}

int DialogUnits::Y(int units) const {
  return (units * charHeight_ + 4) / 8;
}

QRect DialogUnits::Rectangle(int x, int y, int cx, int cy, int parentUnits) const {
  const int left = X(x);
  const int right = X(x + cx);
  const int top = Y(parentUnits) - Y(y + cy);
  const int bottom = Y(parentUnits) - Y(y);
  return QRect(left, top, right - left, bottom - top);
}

QFont FontFromPresentation(const char* presentation) {
  QFont font = QApplication::font();
  if (presentation == nullptr)
    return font;
  const QString text = QString::fromLatin1(presentation);
  const qsizetype dot = text.indexOf('.');
  bool sized = false;
  const int points = text.left(dot).toInt(&sized);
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
