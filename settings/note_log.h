// The note log "JOTNET2.LOG": framed, time-stamped entries of the notes sent
// and received and of the automatic replies, written while LogJotnet is on.
#pragma once

#include <string>

#include "platform/dos/doscalls.h"

// Appends one entry around text, whole or not at all (a failed write
// leaves the file as it was, and the first failure of a run is told in the
// debug log and to the log failure reporter); the window thread and the
// listener.
void LogNote(const char* text);

// Where the note log is: the program's folder and "JOTNET2.LOG".
std::string NoteLogPath();

// The whole entry for text at the given time: separator, time stamp
// (year/month/day hour:minute:second.hundredths), the text, separator.
std::string NoteLogEntry(const DATETIME& time, const char* text);
