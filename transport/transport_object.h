// The transport of a program: its slot table, the MessageHeap, the ledger
// of answered notes, the reverse lookups, the stop, the poster and the
// deadlines, all owned by one object. The shell makes the program's
// transport and names it with SetProgramTransport; the free functions of
// the transport's headers (SockInit, QueueNote, StopTransport, ...) are
// calls on it. A test makes a transport of its own the same way.
#pragma once

#include <atomic>
#include <mutex>

#include "platform/dos/doscalls.h"
#include "platform/types.h"
#include "transport/answered_notes.h"
#include "transport/post.h"
#include "transport/reverse_lookup.h"
#include "transport/socket_table.h"
#include "transport/transport.h"
#include "transport/transport_deadlines.h"

struct NoteRecord;

class Transport {
 public:
  // post reaches the windows; nullptr posts nowhere (every post refused).
  explicit Transport(PostFunction post = nullptr);
  // Stops the threads if they still run, then gives the heap back. Every
  // record handed out must be back (or never touched again) by then.
  ~Transport();
  Transport(const Transport&) = delete;
  Transport& operator=(const Transport&) = delete;

  ULONG SockInit(ULONG port, HWND window);
  void StopAnswering();
  void Stop();

  SocketSlot& Slot(int index) { return slots_[index]; }
  std::atomic<int>& SlotCount() { return slotCount_; }
  std::atomic<int>& NextSlot() { return nextSlot_; }

  SubHeap* MessageHeap() const { return heap_.load(); }
  APIRET EnsureMessageHeap();

  // Set while Stop runs: workers then drop the requests still queued and
  // the listeners stop serving.
  bool Stopping() const { return stopping_.load(); }
  // Readable from the moment Stop begins until it ends.
  int StopDescriptor() const { return stopDescriptor_; }
  // Held while a note is answered; AnsweringStopped() is read under it.
  std::mutex& AnswerLock() { return answerLock_; }
  bool AnsweringStopped() const { return answeringStopped_.load(); }

  AnsweredNotes& Notes() { return notes_; }
  ReverseLookups& Lookups() { return lookups_; }

  void SetPoster(PostFunction post) { poster_.store(post); }
  PostFunction Poster() const { return poster_.load(); }
  BOOL Post(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, PostedRecordRelease release = {});

  TransportDeadlines Deadlines();
  void SetDeadlines(const TransportDeadlines& deadlines);

  // Takes a received note's (or an automatic reply's) record back: what the
  // ledger kept of it is forgotten, the record freed and its hold released.
  APIRET ReleaseReceivedRecord(NoteRecord* record);
  // What frees a NoteRecord posted by this transport, should its message be
  // dropped undelivered.
  PostedRecordRelease NoteRecordRelease();
  // The same for a DeliveryFailure, and for a SendRequest or
  // QuotedNoteRecord (freed with its Len).
  PostedRecordRelease DeliveryFailureRelease();
  PostedRecordRelease SendRequestRelease();

 private:
  void SignalStop(bool on);
  void CloseWorker(int slot);

  SocketSlot slots_[SLOT_COUNT];
  // Touched by the window thread only; atomics so that tests on other
  // threads may read them.
  std::atomic<int> slotCount_{0};
  std::atomic<int> nextSlot_{0};
  std::atomic<SubHeap*> heap_{nullptr};
  std::atomic<bool> stopping_{false};
  int stopDescriptor_ = -1;
  std::mutex answerLock_;
  std::atomic<bool> answeringStopped_{false};
  AnsweredNotes notes_;
  ReverseLookups lookups_;
  std::atomic<PostFunction> poster_{nullptr};
  std::mutex deadlineLock_;
  TransportDeadlines deadlines_;
};

// Names the program's transport (nullptr: none any more). The shell sets
// it before the main window starts the transport and clears it at the end.
void SetProgramTransport(Transport* transport);
// The program's transport; there must be one.
Transport& ProgramTransport();

// Names transport the program's for the scope's length.
class ProgramTransportScope {
 public:
  explicit ProgramTransportScope(Transport& transport) { SetProgramTransport(&transport); }
  ~ProgramTransportScope() { SetProgramTransport(nullptr); }
  ProgramTransportScope(const ProgramTransportScope&) = delete;
  ProgramTransportScope& operator=(const ProgramTransportScope&) = delete;
};
