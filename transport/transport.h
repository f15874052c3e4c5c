// The transport's public surface: claiming slots (one send worker, and for a
// real port one receive listener, per slot), queueing notes to the workers,
// the orderly stop, and the MessageHeap that records between threads and
// windows come from.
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

// The heap for records between threads and windows; null until the first
// slot is claimed.
SubHeap* MessageHeap();

// Creates the MessageHeap unless it exists; the first SockInit does so.
// Window thread, like SockInit.
APIRET EnsureMessageHeap();

// Claims a slot for port (a port above 10, or an additional thread number)
// and starts its threads. 0 on success; 0xFFFF when the port has a slot or
// the table is full.
ULONG SockInit(ULONG port, HWND window);

// Queues text for every ';'-separated recipient (empty pieces name nobody).
// 0 when every recipient was queued; otherwise the last failing result.
// Returns without pausing whenever a worker is idle or there is only one.
USHORT QueueNote(HWND window, ULONG port, const char* recipients, const char* text);
// How many requests QueueNote makes of recipients.
std::size_t CountRecipients(const char* recipients);
// Whether a receive listener of this copy listens on port.
bool ListensOn(ULONG port);

// From its return on, no listener answers a note until StopTransport: notes
// whose read ends afterwards are closed unanswered. An answer under way is
// finished first, so that every note answered before is already in the note
// log and posted to its window. Any thread; the first step of every exit.
void StopAnswering();

// Stops every transport thread and waits for it: the listeners are woken by
// shutting their sockets, the workers by a close request. Afterwards the
// table is empty again, so tests can start the transport anew. Window thread.
void StopTransport();
