// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/win/accessible_names.h"

#include <climits>
#include <initializer_list>

namespace {

// How far a label may stand from the control it names, in dialog units: to
// its left on the same row, or above it.
constexpr int kLeftLabelGap = 8;
constexpr int kAboveLabelGap = 6;

struct Box {
  int left, bottom, right, top;  // Dialog units, origin at the lower left.
};

Box BoxOf(const ControlTemplate& control) {
  return {control.x, control.y, control.x + control.cx, control.y + control.cy};
}

ULONG StaticKind(const ControlTemplate& control) {
  return control.windowClass == WC_STATIC ? (control.style & 0x00FF) : 0;
}

bool CarriesOwnText(const ControlTemplate& control) {
  return control.windowClass == WC_BUTTON ||
         (control.windowClass == WC_STATIC && StaticKind(control) != SS_ICON);
}

// The controls that take their name from a label: those a user types into
// or picks from. A notebook's pages carry their own names.
bool TakesLabel(const ControlTemplate& control) {
  switch (control.windowClass) {
    case WC_ENTRYFIELD:
    case WC_MLE:
    case WC_SPINBUTTON:
    case WC_LISTBOX:
    case WC_CONTAINER:
      return true;
    default:
      return false;
  }
}

// A static text that reads as a label: one with a text in its template.
// Static texts that start empty show content (a host, a status), not names.
bool IsLabel(const ControlTemplate& control) {
  return StaticKind(control) == SS_TEXT && control.text != nullptr && control.text[0] != '\0';
}

bool OverlapVertically(const Box& a, const Box& b) {
  return a.bottom < b.top && b.bottom < a.top;
}

bool OverlapHorizontally(const Box& a, const Box& b) {
  return a.left < b.right && b.left < a.right;
}

// The distance from label to the control when the label stands on the
// control's left on the same row, or above it; INT_MAX otherwise.
int LeftGap(const Box& label, const Box& control) {
  if (!OverlapVertically(label, control) || label.right > control.left + 1)
    return INT_MAX;
  const int gap = control.left - label.right;
  return gap <= kLeftLabelGap ? gap : INT_MAX;
}

int AboveGap(const Box& label, const Box& control) {
  if (!OverlapHorizontally(label, control) || label.bottom < control.top - 1)
    return INT_MAX;
  const int gap = label.bottom - control.top;
  return gap <= kAboveLabelGap ? gap : INT_MAX;
}

// The nearest label by gap, or -1.
int NearestLabel(const DialogTemplate& dialogTemplate, int index,
                 int (*gap)(const Box&, const Box&)) {
  const Box control = BoxOf(dialogTemplate.controls[index]);
  int best = -1;
  int bestGap = INT_MAX;
  for (int i = 0; i < dialogTemplate.controlCount; ++i) {
    if (i == index || !IsLabel(dialogTemplate.controls[i]))
      continue;
    const int distance = gap(BoxOf(dialogTemplate.controls[i]), control);
    if (distance < bestGap) {
      best = i;
      bestGap = distance;
    }
  }
  return best;
}

// The smallest group box that holds the control whole, or -1.
int SurroundingGroupBox(const DialogTemplate& dialogTemplate, int index) {
  const Box control = BoxOf(dialogTemplate.controls[index]);
  int best = -1;
  long bestArea = LONG_MAX;
  for (int i = 0; i < dialogTemplate.controlCount; ++i) {
    const ControlTemplate& box = dialogTemplate.controls[i];
    if (i == index || StaticKind(box) != SS_GROUPBOX)
      continue;
    const Box frame = BoxOf(box);
    const bool holds = frame.left <= control.left && control.right <= frame.right &&
                       frame.bottom <= control.bottom && control.top <= frame.top;
    const long area = static_cast<long>(box.cx) * box.cy;
    if (holds && area < bestArea) {
      best = i;
      bestArea = area;
    }
  }
  return best;
}

AccessibleNameSource LabelledBy(const DialogTemplate& dialogTemplate, int label) {
  AccessibleNameSource source;
  source.kind = AccessibleNameSource::Kind::Labelled;
  source.labelId = dialogTemplate.controls[label].id;
  return source;
}

}  // namespace

AccessibleNameSource AccessibleNameSourceFor(const DialogTemplate& dialogTemplate, int index) {
  AccessibleNameSource source;
  if (index < 0 || index >= dialogTemplate.controlCount)
    return source;
  const ControlTemplate& control = dialogTemplate.controls[index];
  if (control.accessibleName != nullptr) {
    source.kind = AccessibleNameSource::Kind::Given;
    source.given = control.accessibleName;
    return source;
  }
  if (CarriesOwnText(control)) {
    source.kind = AccessibleNameSource::Kind::OwnText;
    return source;
  }
  if (!TakesLabel(control))
    return source;
  for (const auto gap : {&LeftGap, &AboveGap}) {
    if (const int label = NearestLabel(dialogTemplate, index, gap); label >= 0)
      return LabelledBy(dialogTemplate, label);
  }
  if (const int box = SurroundingGroupBox(dialogTemplate, index); box >= 0)
    return LabelledBy(dialogTemplate, box);
  return source;
}

QString CellReading(const QString& title, const QString& text, CellPlace place) {
  QString reading = place.first || title.isEmpty() ? text : title + QLatin1Char(' ') + text;
  if (place.last)
    reading += QStringLiteral(", row %1 of %2").arg(place.row + 1).arg(place.rows);
  if (place.last && !place.selected)
    reading += QStringLiteral(", not selected");
  return reading;
}
