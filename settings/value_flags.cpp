// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The two flag tests of stored texts. They are deliberately not each
// other's opposite: a text such as "maybe" is neither on nor off.
#include "settings/profile.h"

namespace {

bool BeginsWithFolded(const char* text, const char* prefix) {
  for (; *prefix != '\0'; ++text, ++prefix) {
    const char letter = *text >= 'a' && *text <= 'z' ? static_cast<char>(*text - 'a' + 'A') : *text;
    if (letter != *prefix) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool ValueIsOn(const char* text) {
  if (text == nullptr) {
    return false;
  }
  return text[0] == 'Y' || text[0] == 'y' || text[0] == '1' || BeginsWithFolded(text, "ON");
}

bool ValueIsOff(const char* text) {
  if (text == nullptr || text[0] == '\0') {
    return true;
  }
  return text[0] == 'N' || text[0] == 'n' || text[0] == '0' || BeginsWithFolded(text, "OFF");
}
