// Reads arbitrary bytes as a received note message: the name and note must
// lie within the bytes, the name within its limit.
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
  std::string_view received(reinterpret_cast<const char*>(data), size);
  NoteMessageReading reading = ReadNoteMessage(received);
  if (!Within(reading.name, received) || !Within(reading.note, received) ||
      reading.name.size() > static_cast<std::size_t>(NAME_LENGTH_LIMIT)) {
    std::abort();
  }
  if (NoteMessageComplete(received) && size < 8) {
    std::abort();
  }
  return 0;
}
