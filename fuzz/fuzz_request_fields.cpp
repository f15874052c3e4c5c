// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Cuts arbitrary bytes as a request text: the fields must lie within the
// text, the first three without separators and the recipient without
// blanks; the port must read as a number in range or 0.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "transport/request_text.h"
#include "transport/transport.h"

namespace {

bool Within(std::string_view part, std::string_view whole) {
  return part.empty() ||
         (part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size());
}

bool Clean(std::string_view field) {
  return field.find(FIELD_SEPARATOR) == std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  RequestFields fields;
  if (!CutRequestFields(text, &fields)) {
    return 0;
  }
  if (!Within(fields.port, text) || !Within(fields.recipient, text) || !Within(fields.name, text) ||
      !Within(fields.note, text) || !Clean(fields.port) || !Clean(fields.recipient) ||
      !Clean(fields.name) || fields.recipient.find(' ') != std::string_view::npos) {
    std::abort();
  }
  RequestPort(fields.port);
  return 0;
}
