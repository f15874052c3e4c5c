// The open and write rules both logs share.
#pragma once

#include <string>

#include "platform/dos/share_file.h"

// Opens a log file read-write with the deny-write share mode, creating it
// readable and writable by its owner only (the logs hold people's notes)
// and keeping what it holds. A failed attempt is followed by a 100 ms sleep;
// after the third the open has failed. A path that the file layer refuses
// (a symbolic link, or anything but a regular file) fails at once: waiting
// would not change it. file->Refusal() then says why.
bool OpenLogFile(const std::string& path, ShareFile* file);

// The two logs, as the failure reporter names them.
enum class LogKind { NoteLog, DebugLog };

// Told that a log could not be written; callable from any thread, and it
// must not write to the logs itself. Returns whether the news reached the
// user (false, say, while there is no window to show it in).
using LogFailureReporter = bool (*)(LogKind log);

// Installs the reporter (null: none). The shell sets it at start-up.
void SetLogFailureReporter(LogFailureReporter reporter);

// What became of one entry.
enum class LogWrite {
  Written,
  Failed,        // Lost again, in a run of failures already told.
  FirstFailure,  // Lost, the first since the log last worked.
};

// Appends entry at the end of the open log file as a whole or not at all:
// a write that fails leaves the file as it was before the entry. A run of
// failures (until a write works again) is told once: the reporter gets it
// once (tried again with each failure until it takes it), and only the
// first failure of the run comes back as FirstFailure, for the caller's
// debug line. A full disk is thus told once rather than with every entry.
LogWrite AppendLogEntry(const ShareFile& file, LogKind log, const std::string& entry);

// Forgets which logs have failed (tests).
void ResetLogFailures();
