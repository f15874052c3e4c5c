// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Internal to the window layer: where a control's accessible name comes
// from, read off its dialog template.
//
// A screen reader names a control by what a sighted user reads for it. A
// button, check box, static text or group box carries its own text. An
// entry field, editor, spin button or list has none: it is named by the
// static text beside it on its left, else by the static text just above it,
// else by the group box around it. A template may give a name of its own
// instead (lists and icons, which no label names), and that name wins.
// The rules work on the template's geometry alone, so they hold whatever
// order the controls are listed or created in.
#pragma once

#include <QString>

#include "platform/win/dialog_template.h"

struct AccessibleNameSource {
  enum class Kind {
    OwnText,   // The control's own text, as it changes.
    Given,     // The template's accessibleName.
    Labelled,  // The text of control labelId, as it changes.
    None,      // No name.
  };
  Kind kind = Kind::None;
  const char* given = nullptr;  // For Given.
  ULONG labelId = 0;            // For Labelled: a static text or group box.
};

// The source of the name of control index (0-based) of the template.
AccessibleNameSource AccessibleNameSourceFor(const DialogTemplate& dialogTemplate, int index);

// The name a screen reader reads for a cell of a list's row. A screen
// reader reads a row's cells one after the other, without their column
// titles, and says neither where the row is, nor how many there are, nor
// whether it is chosen. The
// first shown cell is named by its text alone, as a sighted user reads it;
// each other cell by its column title and its text ("Host 127.0.0.1"); the
// last shown cell ends with the row's place ("row 2 of 3") and, for a row
// the user went to without choosing it, "not selected". A chosen row says
// nothing more, as the screen reader's own lists do.
struct CellPlace {
  int row;   // 0-based.
  int rows;  // How many rows the list holds.
  bool first;
  bool last;
  bool selected;
};
QString CellReading(const QString& title, const QString& text, CellPlace place);
