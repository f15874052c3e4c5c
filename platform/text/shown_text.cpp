// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Text from outside, decoded as the windows decode it and cleared of what
// could dress it up.
#include "platform/text/shown_text.h"

#include <cstddef>

namespace {

constexpr char32_t REPLACEMENT = U'?';

// The UTF-8 bytes of one character below U+0100 (a Latin-1 byte, or '?').
void AppendLatin1(char32_t code, std::string* text) {
  if (code < 0x80) {
    *text += static_cast<char>(code);
  } else {
    *text += static_cast<char>(0xC0 | (code >> 6));
    *text += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Builds the shown text one character at a time; *sequence is the
// character's own UTF-8 bytes, empty for a Latin-1 byte.
class ShownBuilder {
 public:
  ShownBuilder(LineBreaks lineBreaks, std::size_t size) : lineBreaks_(lineBreaks) {
    text_.reserve(size);
  }
  void Append(char32_t code, std::string_view sequence) {
    const bool afterReturn = afterReturn_;
    afterReturn_ = false;
    if (lineBreaks_ == LineBreaks::Kept && (code == U'\r' || code == U'\n')) {
      // The line feed of a carriage return and line feed is not a second break.
      if (code == U'\r' || !afterReturn) {
        text_ += '\n';
      }
      afterReturn_ = code == U'\r';
    } else if (IsShownAsReplacement(code)) {
      AppendLatin1(REPLACEMENT, &text_);
    } else if (!sequence.empty()) {
      text_ += sequence;
    } else {
      AppendLatin1(code, &text_);
    }
  }
  std::string Take() { return std::move(text_); }

 private:
  LineBreaks lineBreaks_;
  bool afterReturn_ = false;
  std::string text_;
};

}  // namespace

bool IsShownAsReplacement(char32_t code) {
  const bool control = code < 0x20 || (code >= 0x7F && code < 0xA0);
  const bool bidirectional =
      (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
  const bool separator = code == 0x2028 || code == 0x2029;
  return control || bidirectional || separator;
}

std::string ShownText(std::string_view bytes, LineBreaks lineBreaks) {
  ShownBuilder shown(lineBreaks, bytes.size());
  if (IsValidUtf8(bytes)) {
    char32_t code;
    while (!bytes.empty()) {
      const std::size_t length = Utf8SequenceAt(bytes, &code);
      shown.Append(code, bytes.substr(0, length));
      bytes.remove_prefix(length);
    }
  } else {
    for (const char byte : bytes) {
      shown.Append(static_cast<unsigned char>(byte), {});
    }
  }
  return shown.Take();
}
