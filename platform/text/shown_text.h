// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Public: text from outside made safe to show where it is not in a window
// of its own: on a terminal, in a desktop notification.
//
// Bytes that form valid UTF-8 are read as UTF-8, any others as Latin-1, as
// the windows read them. Every character that could make the text look
// like something else is shown as '?': control characters (C0, DEL and
// C1, which move a terminal's cursor, start escape sequences or end lines
// where none is shown), the bidirectional embeddings, overrides and
// isolates (U+202A to U+202E, U+2066 to U+2069, which reorder what
// follows), and the line and paragraph separators (U+2028, U+2029).
#pragma once

#include <string>
#include <string_view>

#include "platform/text/utf8.h"

// Whether the character with this code is shown as '?'.
bool IsShownAsReplacement(char32_t code);

enum class LineBreaks {
  Replaced,  // Carriage return and line feed are '?' like any control.
  Kept,      // A carriage return and line feed, or either alone, is one '\n'.
};

// The UTF-8 text to show for bytes.
std::string ShownText(std::string_view bytes, LineBreaks lineBreaks = LineBreaks::Replaced);
