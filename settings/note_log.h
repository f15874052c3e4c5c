// The note log "JOTNET2.LOG": framed, time-stamped entries of the notes sent
// and received and of the automatic replies, written while LogJotnet is on.
#pragma once

#include <string>

#include "settings/note_log_entry.h"

// Appends one entry around text, whole or not at all (a failed write
// leaves the file as it was, and the first failure of a run is told in the
// debug log and to the log failure reporter); the window thread and the
// listener. Whether the entry is in the log: false while LogJotnet is off
// and when it could not be written.
bool LogNote(const char* text);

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
