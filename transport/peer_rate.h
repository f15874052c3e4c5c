// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// How fast each peer address may have notes answered: a bucket per address
// that fills at a steady rate up to a burst, so that a person's notes and
// another copy's bursts pass and a flood from one address is held to the
// rate. The table of addresses is bounded; an address whose bucket is full
// again is the same as one never seen and makes room for others.
#pragma once

#include <chrono>
#include <cstddef>
#include <unordered_map>

#include "platform/types.h"

class PeerRate {
 public:
  using Clock = std::chrono::steady_clock;

  static constexpr double NOTES_PER_SECOND = 20;
  static constexpr double BURST = 40;
  // Addresses followed at once; beyond them a new address passes
  // unfollowed until room is made.
  static constexpr std::size_t ADDRESSES_FOLLOWED = 4096;
  static constexpr std::chrono::milliseconds ROOM_SEARCH_GAP{100};

  enum class Verdict {
    Passes,
    Refused,       // Past its rate.
    FirstRefused,  // Past its rate, the first since its bucket was last full.
  };

  // Takes one note of peer (IPv4, network byte order) at now.
  Verdict Take(ULONG peer, Clock::time_point now);
  std::size_t Followed() const { return buckets_.size(); }

 private:
  struct Bucket {
    double notes = BURST;  // Notes that may pass now.
    Clock::time_point filled;
    bool refusing = false;  // A refusal of this run has been told.
  };
  static void Fill(Bucket& bucket, Clock::time_point now);
  void MakeRoom(Clock::time_point now);

  std::unordered_map<ULONG, Bucket> buckets_;
  // When room was last looked for: the table is walked at most once in
  // ROOM_SEARCH_GAP, however many new addresses come while it is full.
  Clock::time_point roomSought_;
};
