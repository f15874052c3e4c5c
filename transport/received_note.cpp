// The owning handles of a received note and of its hold.
#include "transport/received_note.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "settings/debug_log.h"
#include "transport/transport_object.h"
#include "transport/user_messages.h"

// Two move-only handles give back what a posted note took. A ReceivedNote claims the record and
// the ledger's entry for it, then frees the record when it ends. The duty to call ReleaseHeld sits
// in one place at a time: in holds_, or in the NoteHold that TakeHold returns.
NoteHold::NoteHold(NoteHold&& other) noexcept
    : transport_(std::exchange(other.transport_, nullptr)), peer_(other.peer_) {}

NoteHold& NoteHold::operator=(NoteHold&& other) noexcept {
  if (this != &other) {
    // The hold already here must be given back first, or its peer's count would never drop.
    Release();
    transport_ = std::exchange(other.transport_, nullptr);
    peer_ = other.peer_;
  }
  return *this;
}

void NoteHold::Release() {
  if (transport_ != nullptr) {
    // Clearing transport_ before the call makes a second Release do nothing.
    std::exchange(transport_, nullptr)->Notes().ReleaseHeld(peer_);
  }
}

ReceivedNote::ReceivedNote(Transport& transport, ULONG msg, MPARAM record, MPARAM size)
    : transport_(&transport),
      record_(static_cast<const NoteRecord*>(PVOIDFROMMP(record))),
      message_(msg) {
  if (record_ == nullptr) {
    return;
  }
  // Read no further than both the record and the message say it reaches.
  size_ = std::min<std::size_t>(record_->size, size);
  AnsweredNote answered;
  // Only a note found in the ledger sets holds_; otherwise Release frees the record but leaves the
  // peer's count alone.
  if (transport.Notes().Take(record_, &answered)) {
    answered_ = std::move(answered);
    holds_ = true;
  }
}

ReceivedNote::~ReceivedNote() {
  Release();
}

ReceivedNote::ReceivedNote(ReceivedNote&& other) noexcept
    : transport_(other.transport_),
      record_(std::exchange(other.record_, nullptr)),
      size_(other.size_),
      message_(other.message_),
      answered_(std::move(other.answered_)),
      holds_(std::exchange(other.holds_, false)) {}

ReceivedNote& ReceivedNote::operator=(ReceivedNote&& other) noexcept {
  if (this != &other) {
    Release();
    transport_ = other.transport_;
    record_ = std::exchange(other.record_, nullptr);
    size_ = other.size_;
    message_ = other.message_;
    answered_ = std::move(other.answered_);
    holds_ = std::exchange(other.holds_, false);
  }
  return *this;
}

std::string ReceivedNote::Text() const {
  if (record_ == nullptr) {
    return {};
  }
  const char* text = NoteRecordText(record_);
  const std::size_t room = NoteRecordTextRoom(size_);
  const void* end = std::memchr(text, '\0', room);
  // Without a zero within room bytes, the whole room becomes the text.
  return std::string(text, end != nullptr ? static_cast<const char*>(end) - text : room);
}

NoteHold ReceivedNote::TakeHold() {
  // holds_ is cleared here, so the destructor no longer releases what the returned NoteHold now
  // will.
  if (record_ == nullptr || !std::exchange(holds_, false)) {
    return {};
  }
  return NoteHold(*transport_, record_->peerAddress);
}

void ReceivedNote::Release() {
  if (record_ == nullptr) {
    return;
  }
  const NoteRecord* record = std::exchange(record_, nullptr);
  // The peer is copied because the record is gone once FreeBlock returns. The block is freed by
  // its own size, not the possibly smaller size_.
  const ULONG peer = record->peerAddress;
  const APIRET rc = transport_->FreeBlock(record->self, record->size);
  WriteDebugLineF(
      message_ == UM_AUTOREPLY_RECEIVED ? "RC from FreeSubMem = %d" : "RC from DosSubFreeMem = %d",
      static_cast<int>(rc));
  if (std::exchange(holds_, false)) {
    transport_->Notes().ReleaseHeld(peer);
  }
}
