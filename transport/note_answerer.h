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
#include "transport/peer_rate.h"
#include "transport/status.h"

// A connection whose read has ended.
struct FinishedRead {
  int socket = -1;
  ULONG peerAddress = 0;  // IPv4, network byte order.
  long count = -1;        // Bytes read; -1 when the read failed or nothing came in time.
  std::string bytes;
  bool mayHaveMore = false;  // The read stopped at the buffer's end.
  bool timedOut = false;     // The read ended at a deadline, not with the message.
};

class NoteAnswerer {
 public:
  explicit NoteAnswerer(const StatusTarget& target) : target_(target) {}

  // What becomes of the socket once its note is dealt with.
  enum class Then { Close, Drain };

  // Writes the read's debug lines and answers its note if it may be: logs
  // it, answers, hands it to the main window. Drain when the peer may still
  // be sending after its answer (the answer is ended with a half-close and
  // the rest must be read off before the close, which would otherwise
  // reset the connection before the peer reads its answer).
  Then Answer(const FinishedRead& read);

 private:
  bool AnswerAdmitted(const FinishedRead& read);
  bool WithinRate(ULONG peer);
  void* WindowPlace(const FinishedRead& read, ULONG size);
  void Refuse(const FinishedRead& read, ULONG code, const char* reason);

  StatusTarget target_;
  PeerRate rate_;
  ULONG sequence_ = 1;
  long long lastRefusalStatus_ = 0;  // Steady-clock milliseconds of the last refusal status.
};

// Lets the listeners answer again (StopTransport, for the next start).
void ResumeAnswering();
