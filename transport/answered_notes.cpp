// The answered notes on their way to a window, and the limits of admission.
#include "transport/answered_notes.h"

#include <algorithm>

namespace {

// Whether a peer holding used of a limit (all peers together hold total)
// may add more, when the peers holding anything number sharing, this one
// counted. The limit is split in even shares among them and one more peer
// not yet heard from. A peer holding none of it yet may fill the limit; one
// holding some keeps to its share and leaves a share free, so that a flood
// never keeps out the next peer's note.
bool Fits(std::size_t used, std::size_t more, std::size_t total, std::size_t limit,
          std::size_t sharing) {
  if (total + more > limit) {
    return false;
  }
  if (used == 0) {
    return true;
  }
  const std::size_t share = std::max<std::size_t>(1, limit / (sharing + 1));
  return used + more <= share && total + more <= limit - share;
}

}  // namespace

// Takes notes held and bytes off a peer's use and the totals; a peer that
// holds nothing more is forgotten. The lock is held.
void AnsweredNotes::ForgetUse(ULONG peer, int notes, std::size_t bytes) {
  held_ = std::max(0, held_ - notes);
  bytes_ = bytes < bytes_ ? bytes_ - bytes : 0;
  auto found = peers_.find(peer);
  if (found == peers_.end()) {
    return;
  }
  PeerUse& use = found->second;
  use.notes = std::max(0, use.notes - notes);
  use.bytes = bytes < use.bytes ? use.bytes - bytes : 0;
  if (use.notes == 0 && use.bytes == 0) {
    peers_.erase(found);
  }
}

Admission AnsweredNotes::Admit(ULONG peer, std::size_t size) {
  std::lock_guard guard(lock_);
  const auto found = peers_.find(peer);
  const bool newcomer = found == peers_.end();
  const PeerUse use = newcomer ? PeerUse{} : found->second;
  const std::size_t sharing = peers_.size() + (newcomer ? 1 : 0);
  if (!Fits(static_cast<std::size_t>(use.notes), 1, static_cast<std::size_t>(held_),
            static_cast<std::size_t>(bound_), sharing)) {
    return Admission::TooManyNotesHeld;
  }
  if (!Fits(use.bytes, size, bytes_, RECEIVED_NOTE_BUDGET, sharing)) {
    return Admission::NoHeapShare;
  }
  PeerUse& admitted = peers_[peer];
  admitted.notes += 1;
  admitted.bytes += size;
  ++held_;
  bytes_ += size;
  return Admission::Admitted;
}

void AnsweredNotes::Withdraw(ULONG peer, std::size_t size) {
  std::lock_guard guard(lock_);
  ForgetUse(peer, 1, size);
}

void AnsweredNotes::Keep(const NoteRecord* record, const AnsweredNote& note) {
  std::lock_guard guard(lock_);
  kept_[record] = KeptNote{record->sequence, record->peerAddress, record->size, note};
}

bool AnsweredNotes::Take(const NoteRecord* record, AnsweredNote* note) {
  std::lock_guard guard(lock_);
  auto found = kept_.find(record);
  if (found == kept_.end()) {
    return false;
  }
  const KeptNote kept = std::move(found->second);
  kept_.erase(found);
  if (kept.sequence != record->sequence || kept.peer != record->peerAddress ||
      kept.size != record->size) {
    return false;
  }
  ForgetUse(kept.peer, 0, kept.size);
  *note = kept.note;
  return true;
}

void AnsweredNotes::ReleaseHeld(ULONG peer) {
  std::lock_guard guard(lock_);
  ForgetUse(peer, 1, 0);
}

int AnsweredNotes::Held() {
  std::lock_guard guard(lock_);
  return held_;
}

bool AnsweredNotes::CountInHistory() {
  return inHistory_.fetch_add(1) == 0;
}

ULONG AnsweredNotes::TakeInHistory() {
  return inHistory_.exchange(0);
}

void AnsweredNotes::SetBound(int bound) {
  std::lock_guard guard(lock_);
  bound_ = bound;
}

void AnsweredNotes::Forget() {
  std::lock_guard guard(lock_);
  peers_.clear();
  kept_.clear();
  held_ = 0;
  bytes_ = 0;
  inHistory_.store(0);
}
