// The debug log "JOTNET2.DBG": time-stamped trace lines from every thread,
// written while the DebugLog setting is on.
#pragma once

#include <string>

#include "platform/dos/doscalls.h"
#include "platform/dos/share_file.h"

// Appends one line; callable from any thread.
void WriteDebugLine(const char* text);
// printf-style convenience over WriteDebugLine.
void WriteDebugLineF(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The debug line that says why the file at path was refused; nothing for
// FileRefusal::None.
void WriteFileRefusedLine(const char* path, FileRefusal refusal);
// Forgets the per-run line count, the deletion flag and which files have
// failed (tests).
void ResetDebugLogState();

// The line for text at the given time: "hh:mm:ss.hh ", at most the first 200
// bytes of text, then a carriage return and a line feed.
std::string DebugLineText(const DATETIME& time, const char* text);
