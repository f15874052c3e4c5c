// The answered notes on their way to a window, and the limits of admission.
#include "transport/answered_notes.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <unordered_map>

#include "transport/post.h"
#include "transport/user_messages.h"

namespace {

// Notes answered without a window since the main window last took them.
std::atomic<ULONG> NotesInHistory{0};

// What one peer address holds: notes not yet released, and the bytes of
// its records still in the MessageHeap.
struct PeerUse {
  int notes = 0;
  std::size_t bytes = 0;
};

// A kept note, with what identifies its record: a record freed without
// being taken leaves an entry that a later record at the same address must
// not be mistaken for.
struct KeptNote {
  ULONG sequence;
  ULONG peer;
  ULONG size;
  AnsweredNote note;
};

struct Ledger {
  std::mutex lock;
  std::unordered_map<ULONG, PeerUse> peers;
  std::unordered_map<const NoteRecord*, KeptNote> kept;
  int held = 0;
  std::size_t bytes = 0;
  int bound = NOTES_HELD_BOUND;
};

Ledger& TheLedger() {
  static Ledger* ledger = new Ledger;  // Never destroyed, like the heap it keeps accounts of.
  return *ledger;
}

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

// Takes notes held and bytes off a peer's use and the totals; a peer that
// holds nothing more is forgotten.
void Forget(Ledger& ledger, ULONG peer, int notes, std::size_t bytes) {
  ledger.held = std::max(0, ledger.held - notes);
  ledger.bytes = bytes < ledger.bytes ? ledger.bytes - bytes : 0;
  auto found = ledger.peers.find(peer);
  if (found == ledger.peers.end()) {
    return;
  }
  PeerUse& use = found->second;
  use.notes = std::max(0, use.notes - notes);
  use.bytes = bytes < use.bytes ? use.bytes - bytes : 0;
  if (use.notes == 0 && use.bytes == 0) {
    ledger.peers.erase(found);
  }
}

}  // namespace

Admission AdmitNote(ULONG peer, std::size_t size) {
  Ledger& ledger = TheLedger();
  std::lock_guard guard(ledger.lock);
  const auto found = ledger.peers.find(peer);
  const bool newcomer = found == ledger.peers.end();
  const PeerUse use = newcomer ? PeerUse{} : found->second;
  const std::size_t sharing = ledger.peers.size() + (newcomer ? 1 : 0);
  if (!Fits(static_cast<std::size_t>(use.notes), 1, static_cast<std::size_t>(ledger.held),
            static_cast<std::size_t>(ledger.bound), sharing)) {
    return Admission::TooManyNotesHeld;
  }
  if (!Fits(use.bytes, size, ledger.bytes, RECEIVED_NOTE_BUDGET, sharing)) {
    return Admission::NoHeapShare;
  }
  PeerUse& admitted = ledger.peers[peer];
  admitted.notes += 1;
  admitted.bytes += size;
  ++ledger.held;
  ledger.bytes += size;
  return Admission::Admitted;
}

void WithdrawNote(ULONG peer, std::size_t size) {
  Ledger& ledger = TheLedger();
  std::lock_guard guard(ledger.lock);
  Forget(ledger, peer, 1, size);
}

void KeepAnsweredNote(const NoteRecord* record, const AnsweredNote& note) {
  Ledger& ledger = TheLedger();
  std::lock_guard guard(ledger.lock);
  ledger.kept[record] = KeptNote{record->sequence, record->peerAddress, record->size, note};
}

bool TakeAnsweredNote(const NoteRecord* record, AnsweredNote* note) {
  Ledger& ledger = TheLedger();
  std::lock_guard guard(ledger.lock);
  auto found = ledger.kept.find(record);
  if (found == ledger.kept.end()) {
    return false;
  }
  const KeptNote kept = std::move(found->second);
  ledger.kept.erase(found);
  if (kept.sequence != record->sequence || kept.peer != record->peerAddress ||
      kept.size != record->size) {
    return false;
  }
  Forget(ledger, kept.peer, 0, kept.size);
  *note = kept.note;
  return true;
}

void ReleaseHeldNote(ULONG peer) {
  Ledger& ledger = TheLedger();
  std::lock_guard guard(ledger.lock);
  Forget(ledger, peer, 1, 0);
}

APIRET ReleaseReceivedRecord(NoteRecord* record) {
  AnsweredNote ignored;
  const bool answered = TakeAnsweredNote(record, &ignored);
  const ULONG peer = record->peerAddress;
  const APIRET result = SubHeapFree(MessageHeap(), record->self, record->size);
  if (answered) {
    ReleaseHeldNote(peer);
  }
  return result;
}

int NotesHeld() {
  Ledger& ledger = TheLedger();
  std::lock_guard guard(ledger.lock);
  return ledger.held;
}

void SetNotesHeldBound(int bound) {
  Ledger& ledger = TheLedger();
  std::lock_guard guard(ledger.lock);
  ledger.bound = bound;
}

void ForgetAnsweredNotes() {
  Ledger& ledger = TheLedger();
  std::lock_guard guard(ledger.lock);
  ledger.peers.clear();
  ledger.kept.clear();
  ledger.held = 0;
  ledger.bytes = 0;
  NotesInHistory.store(0);
}

void CountNoteInHistory(HWND mainWindow) {
  if (NotesInHistory.fetch_add(1) == 0) {
    TransportPost(mainWindow, UM_NOTES_IN_HISTORY, MPVOID, MPVOID);
  }
}

ULONG TakeNotesInHistory() {
  return NotesInHistory.exchange(0);
}
