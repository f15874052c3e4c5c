// A transport's life: made, its slots claimed and their threads started
// with the transport they belong to, stopped in order, taken apart. The
// threads use the rest of the object (transport_object.cpp), which never
// calls back here.
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include "settings/debug_log.h"
#include "transport/receive_listener.h"
#include "transport/send_worker.h"
#include "transport/transport_object.h"

namespace {

// Claims slots, starts their threads and ends them together. Slots fill from index 0 upward and
// are freed only as a whole table, so the first port of 0 marks the end of the used part. Stop
// makes two passes: the first tells the threads to end, the second waits for them, and only then
// are sockets closed and fields reset that a thread could still be using.
constexpr ULONG THREAD_STACK = 15360;
constexpr ULONG NO_SLOT = 0xFFFF;
constexpr ULONG PORTS_ABOVE = 10;

void ResetSlot(SocketSlot& entry) {
  // The listening socket is not reset here, because Stop has already taken and closed it.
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

// The descriptor is nonblocking so that draining it in SignalStop cannot hang when its counter is
// already 0.
Transport::Transport(PostFunction post)
    : stopDescriptor_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), poster_(post) {}

Transport::~Transport() {
  if (slotCount_.load() != 0) {
    Stop();
  }
  // The heap goes only after Stop has joined the threads, which may hold records from it until
  // they end.
  SubHeap* heap = heap_.exchange(nullptr);
  if (heap != nullptr) {
    SubHeapDestroy(heap);
  }
  if (stopDescriptor_ >= 0) {
    close(stopDescriptor_);
  }
}

void Transport::ResetSlots() {
  for (SocketSlot& entry : slots_) {
    ResetSlot(entry);
  }
}

void Transport::SignalStop(bool on) {
  if (on) {
    eventfd_write(stopDescriptor_, 1);
  } else {
    eventfd_t drained;
    // One read sets the counter back to 0 however often it was raised, so the descriptor stops
    // being readable.
    eventfd_read(stopDescriptor_, &drained);
  }
}

// Hands a close request to a running worker. Its queue may not exist yet
// when the worker has only just started, so the open is retried until the
// queue exists or the worker has ended on its own.
void Transport::CloseWorker(int slot) {
  SocketSlot& entry = slots_[slot];
  while (!entry.workerEnded.load()) {
    if (entry.queueHandle.load() == 0) {
      OpenSendQueue(slot);
    }
    HQUEUE queue = entry.queueHandle.load();
    // A refused write is treated like a missing queue: the handle is zeroed and the next pass, a
    // millisecond later, opens it anew.
    if (queue != 0 && DosWriteQueue(queue, REQ_CLOSE_WORKER, 0, nullptr, 7) == NO_ERROR) {
      return;
    }
    entry.queueHandle.store(0);
    usleep(1000);
  }
}

ULONG Transport::SockInit(ULONG port, HWND window) {
  WriteDebugLineF("SOCKINIT: Port[%ld]", static_cast<long>(port));
  int slot = 0;
  while (slot < SLOT_COUNT && slots_[slot].port.load() != 0) {
    if (slots_[slot].port.load() == port) {
      return NO_SLOT;
    }
    ++slot;
  }
  if (slot == SLOT_COUNT) {
    WriteDebugLine("No room for a new Socket");
    return NO_SLOT;
  }
  SocketSlot& entry = slots_[slot];
  if (entry.sendTid.load() != 0 || entry.queueHandle.load() != 0) {
    WriteDebugLineF("Already have a Thread running! stid=%ld, que=%ld, pid=%ld",
                    static_cast<long>(entry.sendTid.load()),
                    static_cast<long>(entry.queueHandle.load()),
                    static_cast<long>(entry.queueOwnerPid.load()));
    return NO_SLOT;
  }
  // The threads are given only the transport and the slot number, so port and window must be in
  // the table before they start.
  entry.port.store(port);
  entry.window.store(window);
  ULONG result = EnsureMessageHeap();
  if (result == NO_ERROR) {
    TID tid = 0;
    result = DosCreateThread(
        &tid, [this, slot] { SendThread(*this, slot); }, 0, THREAD_STACK);
    entry.sendTid.store(tid);
    entry.workerThread.store(tid);
  }
  // Failed starts count too. Their port is stored, so the next call takes the next index; an
  // uncounted slot would leave the count one short, and Stop would miss the last slot's threads.
  slotCount_.fetch_add(1);
  // Port 11 gets a worker and a listener, 10 only a worker.
  if (result == NO_ERROR && port > PORTS_ABOVE) {
    TID tid = 0;
    result = DosCreateThread(
        &tid, [this, slot] { RecvThread(*this, slot); }, 0, THREAD_STACK);
    entry.recvTid.store(tid);
  }
  WriteDebugLineF("SOCKINIT: stid[%ld] RC=%ld", static_cast<long>(entry.sendTid.load()),
                  static_cast<long>(result));
  return result;
}

void Transport::StopAnswering() {
  std::lock_guard guard(answerLock_);
  answeringStopped_.store(true);
}

void Transport::Stop() {
  // The flag is set before the descriptor is raised, so a thread woken by it already finds
  // Stopping() true.
  stopping_.store(true);
  SignalStop(true);
  int claimed = slotCount_.load();
  for (int slot = 0; slot < claimed; ++slot) {
    int listening = slots_[slot].listenSocket.load();
    if (listening >= 0) {
      // Shutting down wakes the listener but keeps the descriptor number taken. Closing it now
      // could let another socket get that number while the listener still uses it.
      shutdown(listening, SHUT_RDWR);
    }
    if (slots_[slot].sendTid.load() != 0) {
      CloseWorker(slot);
    }
  }
  for (int slot = 0; slot < claimed; ++slot) {
    SocketSlot& entry = slots_[slot];
    DosWaitThread(entry.workerThread.load());
    DosWaitThread(entry.recvTid.load());
    int listening = entry.listenSocket.exchange(-1);
    if (listening >= 0) {
      close(listening);
    }
  }
  ResetSlots();
  slotCount_.store(0);
  nextSlot_.store(0);
  {
    std::lock_guard guard(answerLock_);
    // Answering opens again only after the joins, so no listener of this run can answer a late
    // note.
    answeringStopped_.store(false);
  }
  SignalStop(false);
  stopping_.store(false);
}
