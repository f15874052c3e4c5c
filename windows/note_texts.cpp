// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "windows/note_texts.h"

#include <cstring>

std::string RecordText(const char* text, std::size_t room) {
  return std::string(text, strnlen(text, room));
}
