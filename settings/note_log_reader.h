// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Reading the note log back: the one reader of the entries LogNote writes,
// for the history window and for whatever else looks into the log.
//
// An entry is a separator line, a time stamp line, the entry text and a
// separator again (settings/note_log_entry.h). The opening (a separator
// line and a time stamp line) is what marks an entry; the program guards
// what it writes so that no line of an entry's text reads as a separator,
// and the separator that closes an entry is the last one before the next
// entry's opening (a log written by something else may hold more).
// Lines may end in CR LF, as the program writes them, or in LF alone (a log
// that an editor or a copy converted). What is not framed so (bytes before
// the first entry or after a closing separator, an entry cut short without
// its closing separator) is skipped; the last entry is not read until its
// closing separator ends the file, since it may still be being written.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "settings/note_log_entry.h"

// A last entry that has not closed within this many bytes is not waited
// for: it is listed from its start as cut, and its rest skipped, so that a
// huge entry or a broken piece at the end holds nothing up for long.
constexpr std::size_t LOGGED_ENTRY_LONGEST = 1 << 20;

struct NoteLogReading {
  std::vector<LoggedNote> notes;  // In file order.
  // How many bytes of the input are read for good: the next reading of a
  // growing file starts here, at the start of an entry not yet complete.
  std::size_t consumed = 0;
  // Where the first entry's opening is; npos when there is none. Bytes
  // before it belong to no entry read here (or to one of an earlier piece).
  std::size_t firstOpening = 0;
  // The last note is an entry that did not close within
  // LOGGED_ENTRY_LONGEST: it is listed from its start (cut), and whoever
  // reads on finds where it ends at the next piece's firstOpening.
  bool lastOpenEnded = false;
};

// Reads the entries of bytes, a piece of the log that starts at an entry
// boundary (the start of the file, or where the last reading stopped).
// endOfFile: the bytes reach the file's present end, so a separator at
// their end closes the last entry; a piece read before the end leaves that
// for the next piece to decide.
NoteLogReading ReadNoteLog(std::string_view bytes, bool endOfFile = true);
