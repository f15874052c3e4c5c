// The note log "JOTNET2.LOG": framed, time-stamped entries of the notes sent
// and received and of the automatic replies, written while LogJotnet is on.
#pragma once

// Appends one entry around text; window thread.
void LogNote(const char* text);
