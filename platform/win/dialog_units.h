// Internal to the window layer: dialog units, template positions and sizes
// scaled by the dialog font. A horizontal unit is a quarter of the font's
// average character width, a vertical unit an eighth of its height.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QRect>

#include "platform/types.h"

class DialogUnits {
 public:
  explicit DialogUnits(const QFont& font);

  int X(int units) const;
  int Y(int units) const;
  // The pixel rectangle, in Qt coordinates (origin top left) of a parent
  // whose height is parentUnits, of a rectangle given in dialog units with
  // the origin at the parent's lower left corner.
  QRect Rectangle(int x, int y, int cx, int cy, int parentUnits) const;

 private:
  int charWidth_;
  int charHeight_;
};

// A presentation font such as "8.Helv"; the application font when the text
// is null or cannot be read.
QFont FontFromPresentation(const char* presentation);
