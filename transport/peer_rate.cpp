// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The per-address rate of answered notes.
#include "transport/peer_rate.h"

#include <algorithm>

// Refills buckets only when they are looked at: Take has Fill credit the time since the last look,
// then spends one note or refuses. An empty bucket holds a whole note again after 50 ms. Nothing
// here locks, so calls on one object must not overlap.
void PeerRate::Fill(Bucket& bucket, Clock::time_point now) {
  const double seconds = std::chrono::duration<double>(now - bucket.filled).count();
  bucket.notes = std::min(BURST, bucket.notes + std::max(0.0, seconds) * NOTES_PER_SECOND);
  bucket.filled = now;
}

// Forgets the addresses whose buckets are full again.
void PeerRate::MakeRoom(Clock::time_point now) {
  for (auto entry = buckets_.begin(); entry != buckets_.end();) {
    Fill(entry->second, now);
    // erase returns the following entry; an erased iterator could not be advanced.
    entry = entry->second.notes >= BURST ? buckets_.erase(entry) : std::next(entry);
  }
}

PeerRate::Verdict PeerRate::Take(ULONG peer, Clock::time_point now) {
  auto found = buckets_.find(peer);
  if (found == buckets_.end()) {
    if (buckets_.size() >= ADDRESSES_FOLLOWED && now - roomSought_ >= ROOM_SEARCH_GAP) {
      roomSought_ = now;
      MakeRoom(now);
    }
    if (buckets_.size() >= ADDRESSES_FOLLOWED) {
      return Verdict::Passes;
    }
    found = buckets_.emplace(peer, Bucket{BURST, now, false}).first;
  }
  Bucket& bucket = found->second;
  Fill(bucket, now);
  // A run of refusals lasts until the address has slowed down enough for
  // its bucket to fill again: a flood held to the rate is one run, however
  // many of its notes pass meanwhile.
  if (bucket.notes >= BURST) {
    bucket.refusing = false;
  }
  if (bucket.notes >= 1) {
    bucket.notes -= 1;
    return Verdict::Passes;
  }
  const bool first = !bucket.refusing;
  bucket.refusing = true;
  return first ? Verdict::FirstRefused : Verdict::Refused;
}
