// Peer text to printable plain text.
#include "sender/plain_text.h"

#include <cstdint>

namespace {

// The length of the UTF-8 sequence at the start of text (1 to 4), or 0
// when it is not a valid one: no overlong forms, no surrogates, nothing
// above U+10FFFF.
std::size_t Utf8SequenceLength(std::string_view text) {
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  std::uint32_t value = 0;
  if (lead < 0x80) {
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07u;
  } else {
    return 0;
  }
  if (text.size() < length) {
    return 0;
  }
  for (std::size_t at = 1; at < length; ++at) {
    if ((byte(at) & 0xC0u) != 0x80u) {
      return 0;
    }
    value = (value << 6) | (byte(at) & 0x3Fu);
  }
  const bool overlong = (length == 3 && value < 0x800) || (length == 4 && value < 0x10000);
  const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
  return overlong || surrogate || value > 0x10FFFF ? 0 : length;
}

bool IsValidUtf8(std::string_view text) {
  while (!text.empty()) {
    const std::size_t length = Utf8SequenceLength(text);
    if (length == 0) {
      return false;
    }
    text.remove_prefix(length);
  }
  return true;
}

// The UTF-8 bytes of one character given by its code (below U+0800).
void AppendCharacter(std::uint32_t code, std::string* text) {
  if (code < 0x80) {
    *text += static_cast<char>(code);
  } else {
    *text += static_cast<char>(0xC0 | (code >> 6));
    *text += static_cast<char>(0x80 | (code & 0x3F));
  }
}

bool IsControl(std::uint32_t code) {
  return code < 0x20 || (code >= 0x7F && code < 0xA0);
}

// The printable form of one character; *skipLineFeed is set after a
// carriage return, so that the line feed of a CR LF pair is not doubled.
void AppendPrintable(std::uint32_t code, std::string_view sequence, bool* skipLineFeed,
                     std::string* text) {
  const bool afterReturn = *skipLineFeed;
  *skipLineFeed = false;
  if (code == '\n' && afterReturn) {
    return;
  }
  if (code == '\r') {
    *text += '\n';
    *skipLineFeed = true;
  } else if (code == '\n' || code == '\t') {
    *text += static_cast<char>(code);
  } else if (IsControl(code)) {
    *text += '?';
  } else if (!sequence.empty()) {
    *text += sequence;
  } else {
    AppendCharacter(code, text);
  }
}

// The code of the UTF-8 sequence of the given length at the start of text
// (only the two-byte forms can be C1 controls; longer ones never are).
std::uint32_t SequenceCode(std::string_view text, std::size_t length) {
  const auto lead = static_cast<unsigned char>(text[0]);
  if (length == 1) {
    return lead;
  }
  if (length == 2) {
    return ((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(text[1]) & 0x3Fu);
  }
  return 0x10000;
}

}  // namespace

std::string PlainText(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  bool skipLineFeed = false;
  if (IsValidUtf8(bytes)) {
    while (!bytes.empty()) {
      const std::size_t length = Utf8SequenceLength(bytes);
      AppendPrintable(SequenceCode(bytes, length), bytes.substr(0, length), &skipLineFeed, &text);
      bytes.remove_prefix(length);
    }
    return text;
  }
  for (const char byte : bytes) {
    AppendPrintable(static_cast<unsigned char>(byte), {}, &skipLineFeed, &text);
  }
  return text;
}
