// The slot table's free functions: calls on the program's transport.
#include "transport/socket_table.h"

#include <cstdio>

#include "transport/transport.h"
#include "transport/transport_object.h"

// Hands calls on the transport to the one object that ProgramTransport returns, looked up anew on
// each call, so callers need no reference to it. That object must be set before the first of these
// calls.
SubHeap* MessageHeap() {
  return ProgramTransport().MessageHeap();
}

APIRET EnsureMessageHeap() {
  return ProgramTransport().EnsureMessageHeap();
}

bool TransportStopping() {
  return ProgramTransport().Stopping();
}

int TransportStopDescriptor() {
  return ProgramTransport().StopDescriptor();
}

// Backslashes are doubled for C, and the 0 is a plain digit: slot 3 gives
// \QUEUES\0JOTNET\JOTNET3.QUE.
void SlotQueueName(int slot, char* buffer, std::size_t capacity) {
  std::snprintf(buffer, capacity, "\\QUEUES\\0JOTNET\\JOTNET%ld.QUE", static_cast<long>(slot));
}

ULONG SockInit(ULONG port, HWND window) {
  return ProgramTransport().SockInit(port, window);
}

void StopAnswering() {
  ProgramTransport().StopAnswering();
}

void StopTransport() {
  ProgramTransport().Stop();
}
