// Reads arbitrary bytes as an automatic-reply body: every part must lie
// within the body, and the reply text must be its beginning.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "transport/wire.h"

namespace {

bool Within(std::string_view part, std::string_view whole) {
  return part.empty() ||
         (part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view body(reinterpret_cast<const char*>(data), size);
  AutoReplyReading reading = ReadAutoReplyBody(body);
  if (body.substr(0, reading.replyText.size()) != reading.replyText ||
      !Within(reading.localTime, body) || !Within(reading.receivedBy, body) ||
      !Within(reading.version, body)) {
    std::abort();
  }
  if (!reading.hasMarker && reading.replyText.size() != size) {
    std::abort();
  }
  return 0;
}
