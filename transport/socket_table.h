// A slot of the transport's table, shared by the window thread and the
// transport threads. Every field that more than one thread touches is an
// atomic.
#pragma once

#include <atomic>
#include <cstddef>

#include "platform/types.h"

struct SocketSlot {
  std::atomic<TID> sendTid{0};
  std::atomic<ULONG> workerIdle{0};
  std::atomic<TID> recvTid{0};
  std::atomic<PID> queueOwnerPid{0};
  std::atomic<HWND> window{0};
  std::atomic<HQUEUE> queueHandle{0};
  std::atomic<ULONG> port{0};
  // The listener's socket once it listens, -1 before. Transport::Stop shuts
  // it down to wake the listener's accept and closes it after the join.
  std::atomic<int> listenSocket{-1};
  // The worker's thread, kept for the join at stop even after the worker
  // has cleared sendTid on a close request.
  std::atomic<TID> workerThread{0};
  // Set by the send worker when its thread is about to end, however it ends.
  std::atomic<bool> workerEnded{false};
};

// "\QUEUES\0JOTNET\JOTNET%ld.QUE" for a slot index, into buffer.
void SlotQueueName(int slot, char* buffer, std::size_t capacity);
