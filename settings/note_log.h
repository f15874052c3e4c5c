// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The note log "JOTNET2.LOG": framed, time-stamped entries of the notes sent
// and received and of the automatic replies, written while LogJotnet is on.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "settings/note_log_entry.h"

// Appends one entry around text, whole or not at all (a failed write
// leaves the file as it was, and the first failure of a run is told in the
// debug log and to the log failure reporter); the window thread and the
// listener. Whether the entry is in the log: false while LogJotnet is off
// and when it could not be written.
bool LogNote(const char* text);

// What became of the entry of a note that was answered with a window of
// its own to show it.
enum class NoteLogged {
  Written,
  Waiting,  // Not written now; kept in memory and written before any later entry.
  Off,      // LogJotnet is off.
  Lost,     // Not written, and no room was left to keep it.
};

// Appends one entry as LogNote does; when the log cannot be written (a full
// disk, something that is no regular file in its place, another program
// holding it) the entry is kept, up to a bound, and written in arrival
// order before any later entry once the log takes entries again. The first
// entry of a run of waiting ones is told to the waiting reporter, and so
// is the end of the run once they are all written. Any thread.
NoteLogged LogAnsweredNote(const char* text);

// Writes the entries that wait, in order, if the log takes them now.
// Returns how many still wait. Any thread.
std::size_t WriteWaitingNoteLogEntries();

// Takes the entries that still wait out of memory (at the end of a run, to
// name them; tests), oldest first.
std::vector<std::string> TakeWaitingNoteLogEntries();

// Told when entries begin to wait (waiting true, count 1) and when the ones
// of a run are all written (waiting false, count of them). Any thread; it
// must not write to the logs itself.
using NoteLogWaitReporter = void (*)(bool waiting, unsigned long count);
void SetNoteLogWaitReporter(NoteLogWaitReporter reporter);

// Where the note log is: the program's folder and "JOTNET2.LOG".
std::string NoteLogPath();

// While one of these lives, the note log stays open (deny-write, as for
// every entry) from the first entry written to the last: a burst of notes
// that the listener answers in one turn costs one open, lock and close of
// the log and one write per entry. A turn lasts milliseconds, well under
// the retries of another copy waiting for the log. Any thread; entries of
// other threads meanwhile go to the same open file, one after another.
class NoteLogBurst {
 public:
  NoteLogBurst();
  ~NoteLogBurst();
  NoteLogBurst(const NoteLogBurst&) = delete;
  NoteLogBurst& operator=(const NoteLogBurst&) = delete;
};
