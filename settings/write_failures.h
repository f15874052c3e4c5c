// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The program's own files whose failed writes the user is told of, and the
// rule they share: a run of failures of one file (until a write of it works
// again) is told once.
#pragma once

// The logs, and the profile's two parts that the windows save.
enum class WrittenFile { NoteLog, DebugLog, Settings, AddressBook };

// Told that a file could not be written; callable from any thread, and it
// must not write to the logs itself. Returns whether the news reached the
// user (false, say, while there is no window to show it in).
using WriteFailureReporter = bool (*)(WrittenFile file);

// Installs the reporter (null: none). The shell sets it at start-up.
void SetWriteFailureReporter(WriteFailureReporter reporter);

// What became of one write.
enum class WriteOutcome {
  Written,
  Failed,        // Lost again, in a run of failures already told.
  FirstFailure,  // Lost, the first since the file was last written.
};

// Counts one write of file. A run of failures is told once: the reporter
// gets it once (tried again with each failure until it takes it), and only
// the first failure of the run comes back as FirstFailure, for the caller's
// debug line. A write that works ends the run.
WriteOutcome CountWrite(WrittenFile file, bool written);

// How many writes of file have failed since the start (or the last reset),
// so that a window can tell whether the saves it made just now all worked.
unsigned long FailedWriteCount(WrittenFile file);

// Forgets which files have failed (tests).
void ResetWriteFailures();
