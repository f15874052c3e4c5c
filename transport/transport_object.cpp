// What the threads and the windows of a transport share through it: the
// MessageHeap and its records, the posts that reach the windows, the
// deadlines, and a slot's queue and turn. Its threads' start and stop are
// transport_threads.cpp's.
#include "transport/transport_object.h"

#include <cstring>
#include <mutex>

#include "settings/debug_log.h"
#include "transport/delivery_failure.h"
#include "transport/note_record.h"
#include "transport/user_messages.h"

namespace {

// Carries records between transport threads and windows: a record is taken from the MessageHeap,
// handed over by a post, and freed by whoever holds it last. The release functions here travel
// with a post together with this transport as owner, so a message dropped undelivered still
// returns its block to the heap it came from. A received note goes back through the ledger, which
// also ends the hold counted against its peer; the other two kinds return straight to the heap.
void ReleasePostedNoteRecord(void* owner, MPARAM mp1, MPARAM) {
  auto* record = static_cast<NoteRecord*>(PVOIDFROMMP(mp1));
  if (record != nullptr) {
    static_cast<Transport*>(owner)->ReleaseReceivedRecord(record);
  }
}

void ReleasePostedDeliveryFailure(void* owner, MPARAM mp1, MPARAM) {
  auto* failure = static_cast<DeliveryFailure*>(PVOIDFROMMP(mp1));
  if (failure != nullptr) {
    static_cast<Transport*>(owner)->FreeBlock(failure->self, failure->size);
  }
}

void ReleasePostedSendRequest(void* owner, MPARAM mp1, MPARAM) {
  auto* request = static_cast<SendRequest*>(PVOIDFROMMP(mp1));
  if (request != nullptr) {
    static_cast<Transport*>(owner)->FreeSendRequest(request);
  }
}

}  // namespace

bool Transport::ListensOn(ULONG port) const {
  const int claimed = slotCount_.load();
  for (int slot = 0; slot < claimed; ++slot) {
    // A slot can hold a port and have no listening socket, so the port alone proves nothing.
    if (slots_[slot].port.load() == port && slots_[slot].listenSocket.load() >= 0) {
      return true;
    }
  }
  return false;
}

int Transport::TakeTurn() {
  const int count = slotCount_.load();
  const int slot = nextSlot_.load();
  // With three slots claimed the turns run 0, 1, 2, 0. Load and store are separate steps, which is
  // sound only while one thread takes turns.
  nextSlot_.store(slot + 1 >= count ? 0 : slot + 1);
  return slot;
}

APIRET Transport::OpenSendQueue(int slot) {
  char name[64];
  SlotQueueName(slot, name, sizeof name);
  WriteDebugLine(name);
  PID owner = 0;
  HQUEUE queue = 0;
  APIRET result = DosOpenQueue(&owner, &queue, name);
  // On failure the slot keeps its old fields. CloseWorker relies on this: a queueHandle still 0
  // after the call means the queue did not open.
  if (result == NO_ERROR) {
    slots_[slot].queueOwnerPid.store(owner);
    slots_[slot].queueHandle.store(queue);
  }
  WriteDebugLineF("Open Queue RC=%ld, Queue Handle=%ld", static_cast<long>(result),
                  static_cast<long>(queue));
  return result;
}

APIRET Transport::EnsureMessageHeap() {
  if (heap_.load() != nullptr) {
    return NO_ERROR;
  }
  SubHeap* created = nullptr;
  const APIRET result = SubHeapCreate(MESSAGE_HEAP_SIZE, &created);
  if (result == NO_ERROR) {
    heap_.store(created);
  }
  return result;
}

SendRequest* Transport::MakeSendRequest(HWND hwnd, std::string_view text) {
  SubHeap* heap = MessageHeap();
  if (heap == nullptr || text.size() > SEND_REQUEST_TEXT_LONGEST) {
    return nullptr;
  }
  const std::size_t size = SendRequestSize(text.size());
  auto* record = static_cast<SendRequest*>(SubHeapAlloc(heap, size));
  if (record == nullptr) {
    return nullptr;
  }
  record->Req = 1;
  record->Set = 0;
  // Len is the only note of the block's size, and FreeSendRequest frees by it, so nobody may
  // change it while the record lives.
  record->Len = static_cast<USHORT>(size);
  record->hwnd = hwnd;
  char* data = reinterpret_cast<char*>(record) + SEND_REQUEST_HEADER;
  std::memcpy(data, text.data(), text.size());
  data[text.size()] = '\0';
  return record;
}

APIRET Transport::FreeSendRequest(SendRequest* request) {
  return SubHeapFree(MessageHeap(), request, request->Len);
}

APIRET Transport::FreeBlock(void* block, ULONG size) {
  return SubHeapFree(MessageHeap(), block, size);
}

BOOL Transport::Post(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, PostedRecordRelease release) {
  PostFunction post = poster_.load();
  // Without a poster the result is 0, the same as a refused post, so callers keep or free their
  // record in the usual way.
  return post != nullptr ? post(hwnd, msg, mp1, mp2, release) : 0;
}

bool Transport::TryPostNoteRecord(HWND hwnd, ULONG msg, NoteRecord* record) {
  for (int attempt = 0; attempt < MAIN_WINDOW_POST_ATTEMPTS; ++attempt) {
    // The first post taken must end the loop: the record then belongs to the receiver, and another
    // post would hand it out twice.
    if (Post(hwnd, msg, MPFROMP(record), MPFROMLONG(record->size), NoteRecordRelease())) {
      return true;
    }
  }
  return false;
}

void Transport::PostNoteRecord(HWND hwnd, ULONG msg, NoteRecord* record) {
  if (TryPostNoteRecord(hwnd, msg, record)) {
    return;
  }
  // The line reads the record's sequence, so it has to come before the free.
  WriteDebugLineF("Post of record %u to window %u refused, record freed",
                  static_cast<unsigned>(record->sequence), static_cast<unsigned>(hwnd));
  FreeBlock(record->self, record->size);
}

void Transport::CountNoteInHistory(HWND mainWindow) {
  if (notes_.CountInHistory()) {
    Post(mainWindow, UM_NOTES_IN_HISTORY, MPVOID, MPVOID);
  }
}

void Transport::AnnounceLookupsTo(HWND window, ULONG message) {
  lookups_.AnnounceTo(window, message, Poster());
}

TransportDeadlines Transport::Deadlines() {
  // The whole struct is copied under the lock, so a reader cannot get some old and some new
  // deadlines.
  std::lock_guard guard(deadlineLock_);
  return deadlines_;
}

void Transport::SetDeadlines(const TransportDeadlines& deadlines) {
  std::lock_guard guard(deadlineLock_);
  deadlines_ = deadlines;
}

APIRET Transport::ReleaseReceivedRecord(NoteRecord* record) {
  AnsweredNote ignored;
  // The ledger is asked while the record still exists, and the peer's address is copied out before
  // the block is freed. The hold is released last, and only when Take returned true, so the peer's
  // share does not shrink before its memory is back.
  const bool answered = notes_.Take(record, &ignored);
  const ULONG peer = record->peerAddress;
  const APIRET result = FreeBlock(record->self, record->size);
  if (answered) {
    notes_.ReleaseHeld(peer);
  }
  return result;
}

PostedRecordRelease Transport::NoteRecordRelease() {
  return PostedRecordRelease{ReleasePostedNoteRecord, this};
}

PostedRecordRelease Transport::DeliveryFailureRelease() {
  return PostedRecordRelease{ReleasePostedDeliveryFailure, this};
}

PostedRecordRelease Transport::SendRequestRelease() {
  return PostedRecordRelease{ReleasePostedSendRequest, this};
}
