// The names of the slots' queues.
#include "transport/socket_table.h"

#include <cstdio>

// Backslashes are doubled for C, and the 0 is a plain digit: slot 3 gives
// \QUEUES\0JOTNET\JOTNET3.QUE.
void SlotQueueName(int slot, char* buffer, std::size_t capacity) {
  std::snprintf(buffer, capacity, "\\QUEUES\\0JOTNET\\JOTNET%ld.QUE", static_cast<long>(slot));
}
