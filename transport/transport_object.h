// The transport of a program: its slot table, the MessageHeap, the ledger
// of answered notes, the reverse lookups, the stop, the poster and the
// deadlines, all owned by one object. The shell makes the program's
// transport and hands it down: its threads get it from their start, its
// windows from their creation. A test makes as many transports as it likes
// the same way.
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string_view>

#include "platform/dos/doscalls.h"
#include "platform/types.h"
#include "transport/answered_notes.h"
#include "transport/note_record.h"
#include "transport/post.h"
#include "transport/reverse_lookup.h"
#include "transport/socket_table.h"
#include "transport/transport.h"
#include "transport/transport_deadlines.h"

class Transport {
 public:
  // post reaches the windows; nullptr posts nowhere (every post refused).
  explicit Transport(PostFunction post = nullptr);
  // Stops the threads if they still run, then gives the heap back. Every
  // record handed out must be back (or never touched again) by then.
  ~Transport();
  Transport(const Transport&) = delete;
  Transport& operator=(const Transport&) = delete;

  // Claims a slot for port (a port above 10, or an additional thread
  // number) and starts its threads. 0 on success; 0xFFFF when the port has
  // a slot or the table is full. Window thread.
  ULONG SockInit(ULONG port, HWND window);
  // From its return on, no listener answers a note until Stop: notes whose
  // read ends afterwards are closed unanswered. An answer under way is
  // finished first, so that every note answered before is already in the
  // note log and posted to its window. Any thread; the first step of every
  // exit.
  void StopAnswering();
  // Runs answer (which sends one note's answer, with everything that goes
  // with it) unless answering has stopped; StopAnswering waits for it.
  // False, with nothing run, once answering has stopped.
  template <typename Answer>
  bool AnswerUnlessStopped(Answer&& answer) {
    std::lock_guard guard(answerLock_);
    if (answeringStopped_.load()) {
      return false;
    }
    answer();
    return true;
  }
  // Stops every transport thread and waits for it: the listeners are woken
  // by shutting their sockets, the workers by a close request. Afterwards
  // the table is empty again, so tests can start the transport anew. Window
  // thread.
  void Stop();

  // The slot of a worker and listener; index below SlotCount().
  SocketSlot& Slot(int index) { return slots_[index]; }
  // Slots claimed.
  int SlotCount() const { return slotCount_.load(); }
  // Whether a receive listener of this transport listens on port.
  bool ListensOn(ULONG port) const;
  // The slot whose turn it is when every worker is busy; the turn passes on.
  int TakeTurn();
  // Opens slot's queue for writing into the slot's queueHandle and
  // queueOwnerPid. The queue's result.
  APIRET OpenSendQueue(int slot);

  // The heap of the records between threads and windows; null until the
  // first slot is claimed (or EnsureMessageHeap).
  SubHeap* MessageHeap() const { return heap_.load(); }
  APIRET EnsureMessageHeap();
  // A SendRequest (or QuotedNoteRecord) from the MessageHeap, filled: Req 1,
  // Set 0, Len its size, hwnd, then text and a zero; FreeSendRequest gives
  // it back. nullptr when the heap is absent or full, or when text is
  // longer than SEND_REQUEST_TEXT_LONGEST.
  SendRequest* MakeSendRequest(HWND hwnd, std::string_view text);
  APIRET FreeSendRequest(SendRequest* request);

  // Set while Stop runs: workers then drop the requests still queued and
  // the listeners stop serving.
  bool Stopping() const { return stopping_.load(); }
  // Readable from the moment Stop begins until it ends; every wait of a
  // transport thread on a socket also waits on it.
  int StopDescriptor() const { return stopDescriptor_; }

  AnsweredNotes& Notes() { return notes_; }
  ReverseLookups& Lookups() { return lookups_; }

  void SetPoster(PostFunction post) { poster_.store(post); }
  PostFunction Poster() const { return poster_.load(); }
  BOOL Post(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, PostedRecordRelease release = {});
  // Posts a record (mp1 = the record, mp2 = its size) to hwnd, trying up to
  // MAIN_WINDOW_POST_ATTEMPTS times; false when no attempt was taken, and
  // the record is still the caller's. A taken record dropped undelivered
  // comes back to this transport.
  bool TryPostNoteRecord(HWND hwnd, ULONG msg, NoteRecord* record);
  // TryPostNoteRecord; when no attempt is taken the record goes back to the
  // MessageHeap and a debug line says so. The caller never touches the
  // record again either way.
  void PostNoteRecord(HWND hwnd, ULONG msg, NoteRecord* record);
  // A note answered and logged without a window of its own: it waits in
  // the note history. Counted for mainWindow, which is posted
  // UM_NOTES_IN_HISTORY when the count was 0, so that a flood costs it one
  // message, not one a note.
  void CountNoteInHistory(HWND mainWindow);
  // A window hears of lookup completions by a posted message (mp1 the
  // address, mp2 0), through this transport's poster, until it stops.
  void AnnounceLookupsTo(HWND window, ULONG message);

  TransportDeadlines Deadlines();
  void SetDeadlines(const TransportDeadlines& deadlines);

  // Takes a received note's (or an automatic reply's) record back: what the
  // ledger kept of it is forgotten, the record freed and its hold released.
  APIRET ReleaseReceivedRecord(NoteRecord* record);
  // Gives a record's block back to the MessageHeap: the block a
  // ReceivedNote owned, or a DeliveryFailure.
  APIRET FreeBlock(void* block, ULONG size);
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
  void ResetSlots();

  SocketSlot slots_[SLOT_COUNT];
  // Touched by the window thread only; atomics so that tests on other
  // threads may read them.
  std::atomic<int> slotCount_{0};
  std::atomic<int> nextSlot_{0};
  std::atomic<SubHeap*> heap_{nullptr};
  std::atomic<bool> stopping_{false};
  int stopDescriptor_ = -1;
  // Held while a note is answered; answeringStopped_ is read under it.
  std::mutex answerLock_;
  std::atomic<bool> answeringStopped_{false};
  AnsweredNotes notes_;
  ReverseLookups lookups_;
  std::atomic<PostFunction> poster_{nullptr};
  std::mutex deadlineLock_;
  TransportDeadlines deadlines_;
};
