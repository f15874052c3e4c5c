// The receive listener of a slot: reads every connection to the slot's port
// at once, each within its own deadlines, and has each note answered and
// handed to the slot's window as its read ends.
#pragma once

#include <cstddef>

#include "platform/types.h"

// The most connections read at once; beyond it the one idle longest makes
// room, so that peers who say nothing cannot keep out those who do.
constexpr std::size_t LISTENER_CONNECTIONS_AT_ONCE = 4096;

class Transport;

// Thread entry: the listener of transport's slot.
void RecvThread(Transport& transport, int slot);
