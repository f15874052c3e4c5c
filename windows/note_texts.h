// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Texts shared by the windows that show a received record.
#pragma once

#include <string>

// AsctimeNow, which the listener uses too.
#include "transport/received_note_text.h"

// The bytes of a record's text: from text up to its first zero byte, never
// beyond room bytes.
std::string RecordText(const char* text, std::size_t room);
