// Reads arbitrary bytes as peer text with PlainText, the form jotnet2-send
// prints an automatic reply in: what comes out must be valid UTF-8 without
// a control character other than a line feed or a tab, and a text that is
// already plain must come out unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "sender/plain_text.h"

namespace {

void Check(bool condition) {
  if (!condition) {
    std::abort();
  }
}

// Walks text as UTF-8, aborting on an invalid sequence or a control
// character.
void CheckPrintable(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    Check(lead < 0x80 || (lead >= 0xC2 && lead <= 0xF4));
    Check(at + length <= text.size());
    for (std::size_t next = 1; next < length; ++next) {
      Check((static_cast<unsigned char>(text[at + next]) & 0xC0) == 0x80);
    }
    if (length == 1) {
      Check(lead >= 0x20 || lead == '\n' || lead == '\t');
      Check(lead != 0x7F);
    } else if (length == 2) {
      const unsigned code = ((lead & 0x1Fu) << 6) | (text[at + 1] & 0x3Fu);
      Check(code >= 0xA0);
    }
    at += length;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string printed = PlainText(bytes);
  CheckPrintable(printed);
  // Printing is done once: what is printed prints as itself.
  Check(PlainText(printed) == printed);
  return 0;
}
