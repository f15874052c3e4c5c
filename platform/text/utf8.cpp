// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Bytes read as characters, and cut between them.
#include "platform/text/utf8.h"

#include <cstdint>

namespace {

bool IsContinuationByte(unsigned char byte) {
  return (byte & 0xC0u) == 0x80u;
}

// The length of the UTF-8 sequence that lead begins, or 0 when lead cannot
// begin one of two bytes or more.
std::size_t SequenceLength(unsigned char lead) {
  // C0 and C1 are left out because they could only begin overlong forms of codes below 0x80, so
  // two-byte sequences need no overlong check later.
  if (lead >= 0xC2 && lead <= 0xDF) {
    return 2;
  }
  if (lead >= 0xE0 && lead <= 0xEF) {
    return 3;
  }
  // F5 and above would give codes past U+10FFFF; F4 still can, so the decoded value is checked as
  // well.
  if (lead >= 0xF0 && lead <= 0xF4) {
    return 4;
  }
  return 0;
}

}  // namespace

// *code is written only when the result is not 0; after a failure it keeps its earlier value.
std::size_t Utf8SequenceAt(std::string_view text, char32_t* code) {
  if (text.empty()) {
    return 0;
  }
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) {
    *code = lead;
    return 1;
  }
  const std::size_t length = SequenceLength(lead);
  // Checked before any later byte is read, so the loop below stays inside text.
  if (length == 0 || text.size() < length) {
    return 0;
  }
  // Keeps the lead's payload bits: the mask is 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4.
  std::uint32_t value = lead & (0x7Fu >> length);
  for (std::size_t at = 1; at < length; ++at) {
    if (!IsContinuationByte(byte(at))) {
      return 0;
    }
    value = (value << 6) | (byte(at) & 0x3Fu);
  }
  const bool overlong = (length == 3 && value < 0x800) || (length == 4 && value < 0x10000);
  const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
  if (overlong || surrogate || value > 0x10FFFF) {
    return 0;
  }
  *code = value;
  return length;
}

bool IsValidUtf8(std::string_view bytes) {
  char32_t code;
  while (!bytes.empty()) {
    const std::size_t length = Utf8SequenceAt(bytes, &code);
    if (length == 0) {
      return false;
    }
    bytes.remove_prefix(length);
  }
  return true;
}

std::u32string DecodeText(std::string_view bytes) {
  std::u32string codes;
  codes.reserve(bytes.size());
  if (!IsValidUtf8(bytes)) {
    // One bad byte turns the whole text to Latin-1: C3 A9 FF gives three characters, not two. The
    // cast keeps bytes from 0x80 up from being sign-extended.
    for (const char byte : bytes) {
      codes += static_cast<unsigned char>(byte);
    }
    return codes;
  }
  char32_t code;
  while (!bytes.empty()) {
    // The length is never 0 here, since the text was found valid above; a 0 would loop forever.
    bytes.remove_prefix(Utf8SequenceAt(bytes, &code));
    codes += code;
  }
  return codes;
}

std::string Utf8Of(char32_t code) {
  std::string bytes;
  if (code < 0x80) {
    bytes += static_cast<char>(code);
  } else if (code < 0x800) {
    bytes += static_cast<char>(0xC0 | (code >> 6));
    bytes += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    bytes += static_cast<char>(0xE0 | (code >> 12));
    bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    bytes += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    bytes += static_cast<char>(0xF0 | (code >> 18));
    bytes += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    bytes += static_cast<char>(0x80 | (code & 0x3F));
  }
  return bytes;
}

std::string_view CutAtCharacter(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) {
    return text;
  }
  // Find the byte that would begin the character the cut falls into.
  std::size_t continuations = 0;
  // A sequence has at most three continuation bytes, so looking further back is pointless.
  while (continuations < 3 && continuations < limit &&
         IsContinuationByte(static_cast<unsigned char>(text[limit - 1 - continuations]))) {
    ++continuations;
  }
  // No lead byte precedes the cut; this also catches limit 0, where the subtraction below would
  // wrap.
  if (continuations == limit) {
    return text.substr(0, limit);
  }
  const std::size_t lead = limit - 1 - continuations;
  char32_t code;
  // Decodes from the uncut text, to see past the limit. For 61 E2 82 AC and limit 3, lead is 1 and
  // length 3 exceeds the 2 bytes that fit, so only 61 remains.
  const std::size_t length = Utf8SequenceAt(text.substr(lead), &code);
  // Only a whole, valid character that the limit would split goes whole.
  return length > continuations + 1 ? text.substr(0, lead) : text.substr(0, limit);
}
