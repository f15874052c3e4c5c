// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The line-end coding of the "AutoText" setting: a profile line cannot hold
// line ends, so a carriage return is stored as "~" and a line feed as "^".
#include "settings/settings.h"

namespace {

std::string Replaced(std::string text, char from, char to) {
  for (char& letter : text) {
    if (letter == from) {
      letter = to;
    }
  }
  return text;
}

}  // namespace

std::string DecodeAutoText(const std::string& stored) {
  return Replaced(Replaced(stored, '~', '\r'), '^', '\n');
}

std::string EncodeAutoText(const std::string& text) {
  return Replaced(Replaced(text, '\r', '~'), '\n', '^');
}
