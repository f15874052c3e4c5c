// The transport's constants, and queueing notes to its workers; the
// Transport itself (transport_object.h) claims the slots, owns the
// MessageHeap and stops in order.
#pragma once

#include <cstddef>

#include "platform/dos/doscalls.h"
#include "platform/types.h"

constexpr int SLOT_COUNT = 11;
constexpr ULONG REQ_SEND_NOTE = 1000;
constexpr ULONG REQ_CLOSE_WORKER = 1001;
constexpr char FIELD_SEPARATOR = '\xFF';
constexpr std::size_t MESSAGE_HEAP_SIZE = 262144;

// Results of QueueNote besides 0, the queue's own codes and 0xFFFF (no slot
// or no queue).
constexpr USHORT QUEUE_NO_RECIPIENT = 0xFFFE;   // The list names nobody; nothing queued.
constexpr USHORT QUEUE_TEXT_TOO_LONG = 0xFFFD;  // The request text would not fit its buffer.
constexpr USHORT QUEUE_NO_MEMORY = ERROR_NOT_ENOUGH_MEMORY;  // No room for the request record.

class Transport;

// Queues text for every ';'-separated recipient (empty pieces name nobody)
// to transport's workers. 0 when every recipient was queued; otherwise the
// last failing result. Returns without pausing whenever a worker is idle or
// there is only one.
USHORT QueueNote(Transport& transport, HWND window, ULONG port, const char* recipients,
                 const char* text);
// How many requests QueueNote makes of recipients.
std::size_t CountRecipients(const char* recipients);
