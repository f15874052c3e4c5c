// A received note (or an automatic reply) as the windows own it: the record
// the transport posted, and what the transport's ledger kept of it. Whoever
// holds the handle owns both; when it is destroyed they go back to the
// transport that made them, so no window frees the transport's memory.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/types.h"
#include "transport/answered_notes.h"
#include "transport/note_record.h"

class Transport;

// One held note of its peer, from the listener's answer until its window
// closes: while it lives, the note counts against its peer's share of the
// notes held. Empty for a note the listener did not answer.
class NoteHold {
 public:
  NoteHold() = default;
  NoteHold(Transport& transport, ULONG peer) : transport_(&transport), peer_(peer) {}
  ~NoteHold() { Release(); }
  NoteHold(NoteHold&& other) noexcept;
  NoteHold& operator=(NoteHold&& other) noexcept;
  NoteHold(const NoteHold&) = delete;
  NoteHold& operator=(const NoteHold&) = delete;

  bool Empty() const { return transport_ == nullptr; }

 private:
  void Release();

  Transport* transport_ = nullptr;
  ULONG peer_ = 0;
};

class ReceivedNote {
 public:
  ReceivedNote() = default;
  // Takes over the record of a UM_NOTE_RECEIVED or UM_AUTOREPLY_RECEIVED
  // message (msg; mp1 the record, mp2 its size) that transport posted, with
  // the ledger's entry of a note the listener answered. A null record makes
  // an empty handle.
  ReceivedNote(Transport& transport, ULONG msg, MPARAM record, MPARAM size);
  // Frees the record, with the debug line its kind has always written, and
  // releases the note's hold unless TakeHold took it.
  ~ReceivedNote();
  ReceivedNote(ReceivedNote&& other) noexcept;
  ReceivedNote& operator=(ReceivedNote&& other) noexcept;
  ReceivedNote(const ReceivedNote&) = delete;
  ReceivedNote& operator=(const ReceivedNote&) = delete;

  bool Empty() const { return record_ == nullptr; }
  // The record's text up to its first zero, read no further than both the
  // record and the message say it reaches. Empty for an empty handle.
  std::string Text() const;
  ULONG PeerAddress() const { return record_ != nullptr ? record_->peerAddress : 0; }
  ULONG Sequence() const { return record_ != nullptr ? record_->sequence : 0; }
  // What the listener logged of the note when it answered it; none for a
  // note it did not answer (and so did not log) or an automatic reply.
  const std::optional<AnsweredNote>& Answered() const { return answered_; }
  // The transport that made the note; the handle must not be empty.
  Transport& Owner() const { return *transport_; }
  // The note's hold, for the window that shows the note to keep while it
  // is open; empty for a note that holds none, or a second time.
  NoteHold TakeHold();

 private:
  void Release();

  Transport* transport_ = nullptr;
  const NoteRecord* record_ = nullptr;
  std::size_t size_ = 0;
  ULONG message_ = 0;
  std::optional<AnsweredNote> answered_;
  bool holds_ = false;
};
