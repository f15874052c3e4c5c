// The notes a listener has answered, from the answer until a window shows
// them, and the two limits a note must pass for a window of its own: the
// bound on received notes held open at once (in flight to a window, or
// shown in one), and each peer address's share of the MessageHeap. A note
// past them is answered without a window and waits in the note history.
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/dos/doscalls.h"
#include "platform/types.h"
#include "transport/note_record.h"
#include "transport/transport.h"

// How many received notes may be held at once (one peer alone: half of
// them); the notes past it are answered without a window. Beyond it a
// person could not read them anyway, while every window costs memory and
// its creation holds the window thread. 256 windows of 3 KB notes take some
// 110 MB, most of it their backing stores (the program then holds 142 MB in
// all on X, 139 MB offscreen), and are made in about a second.
constexpr int NOTES_HELD_BOUND = 256;

// Of the MessageHeap, received notes may take this many bytes in all; the
// rest stays for send requests, quoted notes and automatic replies.
constexpr std::size_t RECEIVED_NOTE_BUDGET = MESSAGE_HEAP_SIZE / 4 * 3;

enum class Admission { Admitted, TooManyNotesHeld, NoHeapShare };

// What the listener recorded of a note it answered: the host and title as
// written to the note log.
struct AnsweredNote {
  std::string host;
  std::string title;
};

// The ledger itself, one per transport: what each peer holds, the notes
// kept for their windows, and the notes counted into the history.
class AnsweredNotes {
 public:
  // Reserves room for one note of size bytes from peer (IPv4, network byte
  // order): one of the notes held, and size bytes of the budget. Each limit
  // is split in even shares among the peers holding anything and one more;
  // a peer that holds some keeps to its share and leaves one share free, so
  // that one peer's flood (or several) never keeps another peer's note out.
  Admission Admit(ULONG peer, std::size_t size);
  // Gives back what Admit reserved, for a note that was not answered.
  void Withdraw(ULONG peer, std::size_t size);
  // Keeps what was recorded of record's note until a window takes it.
  void Keep(const NoteRecord* record, const AnsweredNote& note);
  // When record is a note the listener answered (and logged): true, with
  // what it recorded in *note, and the record's bytes no longer count to
  // its peer's share; the record is the caller's to free. The note still
  // counts as held until ReleaseHeld.
  bool Take(const NoteRecord* record, AnsweredNote* note);
  // One held note of peer less: its window closed, or it was dropped unshown.
  void ReleaseHeld(ULONG peer);
  // Received notes held now.
  int Held();
  // One more note answered without a window; true when the count was 0, so
  // the main window is to be told.
  bool CountInHistory();
  // The notes counted since the last call (the main window, at the message).
  ULONG TakeInHistory();
  // Lowers (or restores, with NOTES_HELD_BOUND) the bound, for tests.
  void SetBound(int bound);
  // Forgets every kept note, share and hold (tests, between cases).
  void Forget();

 private:
  // What one peer address holds: notes not yet released, and the bytes of
  // its records still in the MessageHeap.
  struct PeerUse {
    int notes = 0;
    std::size_t bytes = 0;
  };
  // A kept note, with what identifies its record: a record freed without
  // being taken leaves an entry that a later record at the same address
  // must not be mistaken for.
  struct KeptNote {
    ULONG sequence;
    ULONG peer;
    ULONG size;
    AnsweredNote note;
  };
  void ForgetUse(ULONG peer, int notes, std::size_t bytes);

  std::mutex lock_;
  std::unordered_map<ULONG, PeerUse> peers_;
  std::unordered_map<const NoteRecord*, KeptNote> kept_;
  int held_ = 0;
  std::size_t bytes_ = 0;
  int bound_ = NOTES_HELD_BOUND;
  // Notes answered without a window since the main window last took them.
  std::atomic<ULONG> inHistory_{0};
};
