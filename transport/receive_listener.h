// The receive listener of a slot: serves the slot's port one connection at a
// time and hands every note to the slot's window.
#pragma once

#include "platform/types.h"

// Thread entry; the argument is the slot index.
void RecvThread(ULONG slot);
