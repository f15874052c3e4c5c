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
