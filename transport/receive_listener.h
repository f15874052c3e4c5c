// The receive listener of a slot: reads every connection to the slot's port
// at once, each within its own deadlines, and has each note answered and
// handed to the slot's window as its read ends.
#pragma once

#include "platform/types.h"

// Thread entry; the argument is the slot index.
void RecvThread(ULONG slot);
