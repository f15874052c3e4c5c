// The transport slot table: one send worker (and, for a real port, one
// receive listener) per claimed slot, their queues, and the MessageHeap.
#pragma once

#include <cstddef>

#include "platform/dos/doscalls.h"
#include "platform/types.h"

constexpr int SLOT_COUNT = 11;
constexpr ULONG REQ_SEND_NOTE = 1000;
constexpr ULONG REQ_CLOSE_WORKER = 1001;
constexpr char FIELD_SEPARATOR = '\xFF';
constexpr std::size_t MESSAGE_HEAP_SIZE = 262144;

// The heap for records between threads and windows; null until the first
// slot is claimed.
SubHeap* MessageHeap();

// Claims a slot for port (a port above 10, or an additional thread number)
// and starts its threads. 0 on success; 0xFFFF when the port has a slot or
// the table is full.
ULONG SockInit(ULONG port, HWND window);

// Queues text for every ';'-separated recipient. 0 when queued.
USHORT QueueNote(HWND window, ULONG port, const char* recipients, const char* text);
USHORT SendToThread(ULONG port, HWND window, std::size_t length, const char* text);
APIRET OpenSendQueue(int slot);

// Stops every transport thread and waits for it: the listeners are woken by
// shutting their sockets, the workers by a close request. Afterwards the
// table is empty again, so tests can start the transport anew. Window thread.
void StopTransport();
