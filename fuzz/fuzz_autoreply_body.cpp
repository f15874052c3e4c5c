// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Reads arbitrary bytes as an automatic-reply body with ReadAutoReplyBody,
// the reader the auto-reply display composes its texts and log from: every
// part must lie within the body, the reply text must be its beginning, the
// lines must follow the marker in order, and each field must be the value
// of the last line of its kind.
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

void Check(bool condition) {
  if (!condition) {
    std::abort();
  }
}

// The lines read: within the body, after the reply text, each after the
// one before; the fields as the last line of each kind gives them.
void CheckLines(const AutoReplyReading& reading, std::string_view body) {
  const char* after = body.data() + reading.replyText.size();
  std::string_view localTime, receivedBy, version;
  bool hasLocalTime = false, hasReceivedBy = false, hasVersion = false;
  for (const InformationLine& line : reading.lines) {
    Check(Within(line.label, body) && Within(line.value, body));
    Check(line.label.data() > after && line.value.data() >= line.label.data() + line.label.size());
    after = line.value.data() + line.value.size();
    const char kind = line.label.empty() ? '\0' : line.label.front();
    if (kind == 'A') {
      localTime = line.value;
      hasLocalTime = true;
    } else if (kind == 'R') {
      receivedBy = line.value;
      hasReceivedBy = true;
    } else if (kind == 'J') {
      version = line.value;
      hasVersion = true;
    }
  }
  Check(hasLocalTime == reading.hasLocalTime && localTime == reading.localTime);
  Check(hasReceivedBy == reading.hasReceivedBy && receivedBy == reading.receivedBy);
  Check(hasVersion == reading.hasVersion && version == reading.version);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view body(reinterpret_cast<const char*>(data), size);
  AutoReplyReading reading = ReadAutoReplyBody(body);
  Check(body.substr(0, reading.replyText.size()) == reading.replyText);
  Check(Within(reading.localTime, body) && Within(reading.receivedBy, body) &&
        Within(reading.version, body));
  if (!reading.hasMarker) {
    Check(reading.replyText.size() == size && reading.lines.empty());
  } else {
    Check(body.substr(reading.replyText.size(), 2) == "\xE1\n");
  }
  CheckLines(reading, body);
  return 0;
}
