// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Public: the one reading of bytes as characters. Bytes that form valid
// UTF-8 are read as UTF-8, any others as Latin-1 (older peers send 8-bit
// code pages), and a text is cut to a byte limit without splitting a
// character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The length of the UTF-8 sequence at the start of text (1 to 4) with its
// code in *code, or 0 when none starts there: no overlong forms, no
// surrogates, nothing above U+10FFFF, no sequence cut short.
std::size_t Utf8SequenceAt(std::string_view text, char32_t* code);

// Whether bytes are valid UTF-8 throughout.
bool IsValidUtf8(std::string_view bytes);

// The characters of bytes: their UTF-8 when it is valid, else one
// character per byte, as Latin-1.
std::u32string DecodeText(std::string_view bytes);

// The UTF-8 bytes of one character.
std::string Utf8Of(char32_t code);

// At most limit bytes of text. When the cut would split a UTF-8 sequence,
// the whole character goes; bytes that are not UTF-8 there are cut where
// they fall.
std::string_view CutAtCharacter(std::string_view text, std::size_t limit);
