// Handing one request to a send worker of a transport: QueueNote calls
// SendToThread once per recipient.
#pragma once

#include <cstddef>

#include "platform/dos/doscalls.h"
#include "platform/types.h"

class Transport;

// Chooses a worker (the first idle one; else, after two short pauses, the
// next in turn) and writes text (length bytes, without its zero) to its
// queue in a SendRequest for window. 0 when written; the queue's error
// code; 0xFFFF when the chosen slot's queue cannot be opened;
// QUEUE_TEXT_TOO_LONG or QUEUE_NO_MEMORY when no request could be made.
USHORT SendToThread(Transport& transport, ULONG port, HWND window, std::size_t length,
                    const char* text);
