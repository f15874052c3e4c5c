// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What a receive listener hands on when the read of a connection has
// ended, and the handler it hands it to. The listener owns the connections
// and their deadlines; what is made of the bytes read is the handler's, so
// a listener of another kind is the same reactor with another handler.
#pragma once

#include <string>

#include "platform/types.h"

// A connection whose read has ended.
struct FinishedRead {
  int socket = -1;
  ULONG peerAddress = 0;  // IPv4, network byte order.
  long count = -1;        // Bytes read; -1 when the read failed or nothing came in time.
  std::string bytes;
  bool mayHaveMore = false;  // The read stopped at the buffer's end.
  bool timedOut = false;     // The read ended at a deadline, not with the message.
};

class FinishedReadHandler {
 public:
  // What becomes of the socket once the read is dealt with.
  enum class Then { Close, Drain };

  virtual ~FinishedReadHandler() = default;
  // Deals with one finished read, on the listener's thread. Drain when the
  // peer may still be sending after its answer (the answer was ended with
  // a half-close and the rest must be read off before the close, which
  // would otherwise reset the connection before the peer reads its
  // answer).
  virtual Then Handle(const FinishedRead& read) = 0;
};
