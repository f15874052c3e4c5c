// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Reads arbitrary bytes as a kept notes' file: every note it yields must
// lie where its state offset says ("wait" at that place of the bytes), and
// writing the notes out and reading them back must give the same notes, so
// that whatever a file held, what is kept survives the next rewrite.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "settings/kept_notes.h"

namespace {

void Check(bool condition) {
  if (!condition) {
    std::abort();
  }
}

bool Same(const KeptNote& a, const KeptNote& b) {
  return a.firstTry == b.firstTry && a.name == b.name && a.host == b.host && a.port == b.port &&
         a.text == b.text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<KeptNote> notes = ParseKeptNotes(bytes);
  for (const KeptNote& note : notes) {
    Check(bytes.substr(note.stateOffset, 5) == "wait\n");
  }
  const std::string text = KeptNotesText(&notes);
  const std::vector<KeptNote> again = ParseKeptNotes(text);
  Check(again.size() == notes.size());
  for (std::size_t i = 0; i < notes.size(); ++i) {
    Check(Same(again[i], notes[i]));
    Check(text.substr(again[i].stateOffset, 5) == "wait\n");
  }
  return 0;
}
