// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Each address's rate of answered notes: a burst passes, a flood is held to
// the rate, the first refusal of each run is told, and the table of
// addresses stays bounded without locking out an address it cannot follow.
#include "transport/peer_rate.h"

#include <gtest/gtest.h>

namespace {

using Clock = PeerRate::Clock;
using Verdict = PeerRate::Verdict;

const Clock::time_point START = Clock::time_point{} + std::chrono::hours(1);
Clock::time_point After(int milliseconds) {
  return START + std::chrono::milliseconds(milliseconds);
}

TEST(PeerRateTest, PassesABurstThenHoldsAnAddressToItsRateAndTellsEachBurstOnce) {
  PeerRate rate;
  const int burst = static_cast<int>(PeerRate::BURST);
  for (int note = 0; note < burst; ++note) {
    ASSERT_EQ(rate.Take(1, START), Verdict::Passes) << note;
  }
  EXPECT_EQ(rate.Take(1, START), Verdict::FirstRefused);
  EXPECT_EQ(rate.Take(1, After(10)), Verdict::Refused);
  EXPECT_EQ(rate.Take(2, After(10)), Verdict::Passes) << "another address is not held";
  // One note's worth of time later, one note passes; the flood goes on and
  // its next refusal is of the same run.
  const int oneNote = static_cast<int>(1000 / PeerRate::NOTES_PER_SECOND);
  EXPECT_EQ(rate.Take(1, After(oneNote)), Verdict::Passes);
  EXPECT_EQ(rate.Take(1, After(oneNote)), Verdict::Refused);
  // Sustained at the rate, every note passes.
  for (int note = 2; note < 100; ++note) {
    ASSERT_EQ(rate.Take(1, After(note * oneNote)), Verdict::Passes) << note;
  }
  // Once the address has rested until its bucket is full, the refusal of a
  // new burst is the first of a new run.
  const int rested =
      100 * oneNote + static_cast<int>(1000 * PeerRate::BURST / PeerRate::NOTES_PER_SECOND);
  for (int note = 0; note < burst; ++note) {
    ASSERT_EQ(rate.Take(1, After(rested)), Verdict::Passes) << note;
  }
  EXPECT_EQ(rate.Take(1, After(rested)), Verdict::FirstRefused);
}

TEST(PeerRateTest, FollowsABoundedNumberOfAddressesAndForgetsThoseAtRest) {
  PeerRate rate;
  const auto followed = static_cast<ULONG>(PeerRate::ADDRESSES_FOLLOWED);
  for (ULONG peer = 1; peer <= followed; ++peer) {
    rate.Take(peer, START);
  }
  EXPECT_EQ(rate.Followed(), PeerRate::ADDRESSES_FOLLOWED);
  // The table is full of addresses still refilling: a new one passes,
  // unfollowed.
  EXPECT_EQ(rate.Take(followed + 1, After(1)), Verdict::Passes);
  EXPECT_EQ(rate.Followed(), PeerRate::ADDRESSES_FOLLOWED);
  // Once they are at rest their places are free again.
  EXPECT_EQ(rate.Take(followed + 2, After(60000)), Verdict::Passes);
  EXPECT_EQ(rate.Followed(), 1u);
}

}  // namespace
