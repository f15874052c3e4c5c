// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Reads arbitrary bytes as peer text with ShownText, the form jotnet2-send
// prints an automatic reply in and the desktop's notifications show: what
// comes out must be valid UTF-8 without a character that could dress it up
// (a line feed only where line breaks are kept), and a text already shown
// must show as itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/text/shown_text.h"

namespace {

void Check(bool condition) {
  if (!condition) {
    std::abort();
  }
}

// Walks text as UTF-8, aborting on an invalid sequence or on a character
// that may not be shown; a line feed passes when lineFeeds is set.
void CheckShown(std::string_view text, bool lineFeeds) {
  Check(IsValidUtf8(text));
  std::size_t at = 0;
  while (at < text.size()) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t code = length == 1 ? lead : lead & (0x7Fu >> length);
    for (std::size_t next = 1; next < length; ++next) {
      code = (code << 6) | (static_cast<unsigned char>(text[at + next]) & 0x3Fu);
    }
    Check(code >= 0x20 || (lineFeeds && code == U'\n'));
    Check(code < 0x7F || code >= 0xA0);
    Check(code < 0x202A || code > 0x202E);
    Check(code < 0x2066 || code > 0x2069);
    Check(code != 0x2028 && code != 0x2029);
    at += length;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (LineBreaks lineBreaks : {LineBreaks::Kept, LineBreaks::Replaced}) {
    const std::string shown = ShownText(bytes, lineBreaks);
    CheckShown(shown, lineBreaks == LineBreaks::Kept);
    Check(ShownText(shown, lineBreaks) == shown);
  }
  return 0;
}
