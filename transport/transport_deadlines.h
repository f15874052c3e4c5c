// How long the transport waits on a peer. The defaults serve the program;
// tests shorten them so that a silent peer does not take real seconds.
#pragma once

struct TransportDeadlines {
  int listenerIdleMs = 5000;    // No byte from a connected peer for this long ends its read.
  int listenerTotalMs = 15000;  // The longest the read of one connected peer may take in all.
  int connectMs = 10000;        // A connect that has not completed by then fails.
  int sendMs = 10000;           // A note message the receiver has not taken by then fails.
  int answerMs = 30000;         // The whole wait for the receiver's answer.
  // The longest a received note (or an automatic reply) waits for the
  // reverse lookup of its peer before it is recorded under the dotted
  // address; counted from the start of the lookup.
  int reverseLookupMs = 1000;
  // The longest a received note waits for its peer's name before it is
  // answered (and logged under what is known by then); at most
  // reverseLookupMs. A peer waits for its "OK" no longer than a person
  // notices.
  int answerNameWaitMs = 50;
};
