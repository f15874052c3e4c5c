// The debug log "JOTNET2.DBG": time-stamped trace lines from every thread,
// written while the DebugLog setting is on.
#pragma once

// Appends one line; callable from any thread.
void WriteDebugLine(const char* text);
// printf-style convenience over WriteDebugLine.
void WriteDebugLineF(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Forgets the per-run line count and deletion flag (tests).
void ResetDebugLogState();
