// The debug log "JOTNET2.DBG": time-stamped trace lines from every thread,
// written while it is switched on.
//
// The log reads no setting: whoever holds the settings tells it whether it
// is on and how many lines a run may hold (SetDebugLogging, whenever the
// DebugLog setting's copy is replaced), and the start-up where its file
// lies (SetDebugLogFolder, with ProgramDir). So the profile, which writes
// debug lines, can lie above it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/dos/doscalls.h"
#include "platform/dos/share_file.h"

// Switches the log on or off and sets how many lines this run may write at
// most, counting from the first line asked for while on; callable from any
// thread. Off until told.
void SetDebugLogging(bool on, std::uint64_t lineLimit);
// The folder of the log's file: ends with '/', or is empty (the current
// folder).
void SetDebugLogFolder(const std::string& folder);

// Appends one line while the log is on; callable from any thread.
void WriteDebugLine(const char* text);
// Appends one line whether the log is on or not, outside the run's line
// limit, as any line of the run: the first deletes the previous run's file.
// For what a user must be able to find later though the log was off, such
// as a file the start-up moved.
void WriteDebugLineAlways(const char* text);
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
