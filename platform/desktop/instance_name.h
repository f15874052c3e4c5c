// Public: one running copy per name on the session bus. A copy owns a
// name and answers the freedesktop Application interface's Activate on
// it by raising its window; a copy started later asks the owner to
// Activate instead of running beside it.
//
// Main thread only. Without a session bus nothing is sent and nothing
// waits.
#pragma once

#include "platform/types.h"

// Asks the copy that owns name to raise its window. TRUE when it answered
// that it did; FALSE when there is no session bus, no owner of the name, or
// no answer within a few seconds.
BOOL ActivateRunningCopy(PCSZ name);
// The process and the user of the connection that owns name on the
// session bus. FALSE when there is no session bus or nobody owns it.
BOOL QueryInstanceOwner(PCSZ name, ULONG* processId, ULONG* userId);
// Owns name on the session bus for the rest of the run; Activate called on
// it posts WM_COMMAND (command, CMDSRC_OTHER) to window, which is to raise
// itself. FALSE when there is no session bus or another connection owns the
// name. A later claim gives up the one before.
BOOL ClaimInstanceName(PCSZ name, HWND window, ULONG command);
