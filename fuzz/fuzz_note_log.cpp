// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Fuzzes the note log's reader: whatever the file holds, the reading stays
// inside the bytes, keeps every field within its bound, and reads a log in
// two pieces as it reads it whole (the follower reads appended parts so);
// and whatever a note holds, its entry reads back as one entry, with its
// guard taken away again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "settings/note_log_reader.h"

namespace {

void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "note log reader: %s\n", what);
    std::abort();
  }
}

void CheckBounds(const NoteLogReading& reading, std::size_t size) {
  Check(reading.consumed <= size, "read past the end");
  for (const LoggedNote& note : reading.notes) {
    Check(note.who.size() <= LOGGED_NAME_LONGEST, "name past its bound");
    Check(note.host.size() <= LOGGED_HOST_LONGEST, "host past its bound");
    Check(note.text.size() <= LOGGED_TEXT_LONGEST, "text past its bound");
    Check(note.offset <= size && note.length <= size - note.offset, "a note placed past the end");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const NoteLogReading whole = ReadNoteLog(bytes);
  CheckBounds(whole, size);
  // A reading before the end reads no note that the whole reading lacks.
  const NoteLogReading early = ReadNoteLog(bytes, false);
  CheckBounds(early, size);
  Check(early.notes.size() <= whole.notes.size(), "a piece read more notes than the whole");
  for (std::size_t i = 0; i < early.notes.size(); ++i) {
    Check(early.notes[i].text == whole.notes[i].text, "a piece read another note");
  }
  // Going on where the first reading stopped gives the notes of the whole.
  const NoteLogReading rest = ReadNoteLog(bytes.substr(early.consumed));
  Check(early.notes.size() + rest.notes.size() == whole.notes.size(),
        "reading on from where a piece stopped lost or added notes");
  // The bytes as the text of an entry, which LogNote takes up to a zero.
  const std::string text(bytes.substr(0, bytes.find('\0')));
  Check(UnguardedEntryText(GuardedEntryText(text)) == text, "the guard did not come off");
  DATETIME time{};
  time.year = 2026;
  time.month = 7;
  time.day = 4;
  const NoteLogReading forged =
      ReadNoteLog(NoteLogEntry(time, text.c_str()) + NoteLogEntry(time, "after"));
  Check(forged.notes.size() == 2 && forged.notes[1].text == "after",
        "a note's text read as other entries");
  return 0;
}
