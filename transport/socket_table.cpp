// The slot table: claiming slots, the MessageHeap, and the orderly stop.
#include "transport/socket_table.h"

#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>

#include "settings/debug_log.h"
#include "transport/note_answerer.h"
#include "transport/note_record.h"
#include "transport/receive_listener.h"
#include "transport/send_queue.h"
#include "transport/send_worker.h"

SocketSlot SocketTable[SLOT_COUNT];
std::atomic<int> SlotCount{0};
std::atomic<int> NextSlot{0};

namespace {

constexpr ULONG THREAD_STACK = 15360;
constexpr ULONG NO_SLOT = 0xFFFF;
constexpr ULONG PORTS_ABOVE = 10;

std::atomic<SubHeap*> Heap{nullptr};
std::atomic<bool> Stopping{false};

int StopDescriptor() {
  static const int descriptor = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  return descriptor;
}

void SignalStop(bool on) {
  if (on) {
    eventfd_write(StopDescriptor(), 1);
  } else {
    eventfd_t drained;
    eventfd_read(StopDescriptor(), &drained);
  }
}

// Hands a close request to a running worker. Its queue may not exist yet
// when the worker has only just started, so the open is retried until the
// queue exists or the worker has ended on its own.
void CloseWorker(int slot) {
  SocketSlot& entry = SocketTable[slot];
  while (!entry.workerEnded.load()) {
    if (entry.queueHandle.load() == 0) {
      OpenSendQueue(slot);
    }
    HQUEUE queue = entry.queueHandle.load();
    if (queue != 0 && DosWriteQueue(queue, REQ_CLOSE_WORKER, 0, nullptr, 7) == NO_ERROR) {
      return;
    }
    entry.queueHandle.store(0);
    usleep(1000);
  }
}

void ResetSlot(SocketSlot& entry) {
  HQUEUE queue = entry.queueHandle.exchange(0);
  if (queue != 0) {
    DosCloseQueue(queue);
  }
  entry.sendTid.store(0);
  entry.workerThread.store(0);
  entry.workerIdle.store(0);
  entry.recvTid.store(0);
  entry.queueOwnerPid.store(0);
  entry.window.store(0);
  entry.port.store(0);
  entry.workerEnded.store(false);
}

}  // namespace

SubHeap* MessageHeap() {
  return Heap.load();
}

APIRET EnsureMessageHeap() {
  if (Heap.load() != nullptr) {
    return NO_ERROR;
  }
  SubHeap* created = nullptr;
  const APIRET result = SubHeapCreate(MESSAGE_HEAP_SIZE, &created);
  if (result == NO_ERROR) {
    Heap.store(created);
  }
  return result;
}

bool TransportStopping() {
  return Stopping.load();
}

int TransportStopDescriptor() {
  return StopDescriptor();
}

void SlotQueueName(int slot, char* buffer, std::size_t capacity) {
  std::snprintf(buffer, capacity, "\\QUEUES\\0JOTNET\\JOTNET%ld.QUE", static_cast<long>(slot));
}

ULONG SockInit(ULONG port, HWND window) {
  WriteDebugLineF("SOCKINIT: Port[%ld]", static_cast<long>(port));
  int slot = 0;
  while (slot < SLOT_COUNT && SocketTable[slot].port.load() != 0) {
    if (SocketTable[slot].port.load() == port) {
      return NO_SLOT;
    }
    ++slot;
  }
  if (slot == SLOT_COUNT) {
    WriteDebugLine("No room for a new Socket");
    return NO_SLOT;
  }
  SocketSlot& entry = SocketTable[slot];
  if (entry.sendTid.load() != 0 || entry.queueHandle.load() != 0) {
    WriteDebugLineF("Already have a Thread running! stid=%ld, que=%ld, pid=%ld",
                    static_cast<long>(entry.sendTid.load()),
                    static_cast<long>(entry.queueHandle.load()),
                    static_cast<long>(entry.queueOwnerPid.load()));
    return NO_SLOT;
  }
  entry.port.store(port);
  entry.window.store(window);
  ULONG result = EnsureMessageHeap();
  if (result == NO_ERROR) {
    TID tid = 0;
    result = DosCreateThread(&tid, SendThread, static_cast<ULONG>(slot), 0, THREAD_STACK);
    entry.sendTid.store(tid);
    entry.workerThread.store(tid);
  }
  SlotCount.fetch_add(1);
  if (result == NO_ERROR && port > PORTS_ABOVE) {
    TID tid = 0;
    result = DosCreateThread(&tid, RecvThread, static_cast<ULONG>(slot), 0, THREAD_STACK);
    entry.recvTid.store(tid);
  }
  WriteDebugLineF("SOCKINIT: stid[%ld] RC=%ld", static_cast<long>(entry.sendTid.load()),
                  static_cast<long>(result));
  return result;
}

void StopTransport() {
  Stopping.store(true);
  SignalStop(true);
  int claimed = SlotCount.load();
  for (int slot = 0; slot < claimed; ++slot) {
    int listening = SocketTable[slot].listenSocket.load();
    if (listening >= 0) {
      shutdown(listening, SHUT_RDWR);
    }
    if (SocketTable[slot].sendTid.load() != 0) {
      CloseWorker(slot);
    }
  }
  for (int slot = 0; slot < claimed; ++slot) {
    SocketSlot& entry = SocketTable[slot];
    DosWaitThread(entry.workerThread.load());
    DosWaitThread(entry.recvTid.load());
    int listening = entry.listenSocket.exchange(-1);
    if (listening >= 0) {
      close(listening);
    }
  }
  for (int slot = 0; slot < SLOT_COUNT; ++slot) {
    ResetSlot(SocketTable[slot]);
  }
  SlotCount.store(0);
  NextSlot.store(0);
  ResumeAnswering();
  SignalStop(false);
  Stopping.store(false);
}
