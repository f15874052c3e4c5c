// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Reads arbitrary bytes as a received note message with ReadNoteMessage,
// the reader the received-note window shows its name and note from: the
// name and note must lie within the bytes, the name within its limit and
// right after the first length field, the note at the end of the bytes and
// after the name.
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
  if (!reading.name.empty() && reading.name.data() != received.data() + 4) {
    std::abort();
  }
  if (!reading.note.empty() &&
      (reading.note.data() + reading.note.size() != received.data() + size ||
       reading.note.data() < received.data() + 8 + reading.name.size())) {
    std::abort();
  }
  if (NoteMessageComplete(received) && size < 8) {
    std::abort();
  }
  return 0;
}
