// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Reading the note from standard input and giving it the windows' line ends.
#include "sender/note_input.h"

#include <unistd.h>

#include <cerrno>

InputReading ReadInput(int descriptor, std::size_t limit, std::string* input) {
  input->clear();
  char buffer[4096];
  for (;;) {
    const ssize_t count = read(descriptor, buffer, sizeof buffer);
    // A signal that interrupts the read is no failure; the read is simply tried again.
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count < 0) {
      return InputReading::Failed;
    }
    if (count == 0) {
      return InputReading::Complete;
    }
    // Never wraps, since input never outgrows limit. At exactly limit bytes room is 0, and the
    // next read decides: end of input gives Complete, one more byte TooLong.
    const std::size_t room = limit - input->size();
    if (static_cast<std::size_t>(count) > room) {
      input->append(buffer, room);
      return InputReading::TooLong;
    }
    input->append(buffer, static_cast<std::size_t>(count));
  }
}

std::string NoteFromInput(std::string_view input) {
  // Tested before the bare line feed, which would match too and leave the carriage return behind.
  // Only one line end goes: "a\n\n" becomes "a\r\n".
  if (input.ends_with("\r\n")) {
    input.remove_suffix(2);
  } else if (input.ends_with('\n')) {
    input.remove_suffix(1);
  }
  std::string note;
  note.reserve(input.size() + input.size() / 8);
  for (std::size_t at = 0; at < input.size(); ++at) {
    // The test for 0 keeps a leading line feed from looking before the text.
    if (input[at] == '\n' && (at == 0 || input[at - 1] != '\r')) {
      note += '\r';
    }
    note += input[at];
  }
  return note;
}
