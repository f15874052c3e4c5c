// The answering side of a receive listener: for each connection whose read
// has ended, in the order the reads end, the note is recorded in the note
// log, answered "OK" (or with the automatic reply) and handed to the main
// window for a window of its own, in that order, so that no note is
// answered before it is logged. A note that gets no window (the bound of
// note windows is reached, or the heap has no room for it) is answered all
// the same once it is in the log, and waits in the note history; only a
// note that could be kept nowhere, and the notes of an address past its
// rate, are refused.
#pragma once

#include <string>

#include "platform/types.h"
#include "transport/finished_read.h"
#include "transport/peer_rate.h"
#include "transport/status.h"

class Transport;

// The first handler of a finished read: the note listener's.
class NoteAnswerer : public FinishedReadHandler {
 public:
  NoteAnswerer(Transport& transport, const StatusTarget& target)
      : transport_(transport), target_(target) {}

  // Writes the read's debug lines and answers its note if it may be: logs
  // it, answers, hands it to the main window.
  Then Handle(const FinishedRead& read) override;

 private:
  bool AnswerAdmitted(const FinishedRead& read);
  bool AnswerWhileOpen(const FinishedRead& read);
  bool WithinRate(ULONG peer);
  void* WindowPlace(const FinishedRead& read, ULONG size);
  void GiveBack(const FinishedRead& read, void* block, ULONG size);
  void Refuse(const FinishedRead& read, ULONG code, const char* reason);

  Transport& transport_;
  StatusTarget target_;
  PeerRate rate_;
  ULONG sequence_ = 1;
  long long lastRefusalStatus_ = 0;  // Steady-clock milliseconds of the last refusal status.
};
