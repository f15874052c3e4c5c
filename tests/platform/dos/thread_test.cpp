// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Threads under our own ids, their early end and their join; event
// semaphores' post counts.
#include <gtest/gtest.h>

#include <atomic>
#include <set>

#include "platform/dos/doscalls.h"

namespace {

// Tests thread creation, early exit and joining, and the post count of event semaphores. The
// thread functions report through these globals, so a test sets Seen afresh and reads it only
// after waiting for its threads.
std::atomic<ULONG> Seen{0};
std::atomic<bool> PastExit{false};

void Record(ULONG argument) {
  Seen.fetch_add(argument);
}

void EndEarly(ULONG argument) {
  Seen.store(argument);
  // Ends the calling thread here, so the store below is not reached and PastExit stays false.
  DosExit(EXIT_THREAD, 0);
  PastExit.store(true);
}

TEST(Thread, RunsWithItsArgumentAndIsJoined) {
  Seen.store(0);
  std::set<TID> ids;
  // Distinct powers of two: the sum is 7 when all three ran, and 5 if the thread given 2 did not.
  for (ULONG argument : {1u, 2u, 4u}) {
    TID tid = 0;
    ASSERT_EQ(DosCreateThread(&tid, Record, argument, 0, 15360), NO_ERROR);
    EXPECT_NE(tid, 0u);
    ids.insert(tid);
  }
  EXPECT_EQ(ids.size(), 3u);
  for (TID tid : ids) {
    EXPECT_EQ(DosWaitThread(tid), NO_ERROR);
  }
  EXPECT_EQ(Seen.load(), 7u);
  // Waiting again for a thread already joined succeeds, as does waiting for id 0.
  EXPECT_EQ(DosWaitThread(*ids.begin()), NO_ERROR);
  EXPECT_EQ(DosWaitThread(0), NO_ERROR);
}

TEST(Thread, EndsAtDosExit) {
  TID tid = 0;
  ASSERT_EQ(DosCreateThread(&tid, EndEarly, 42, 0, 15360), NO_ERROR);
  DosWaitThread(tid);
  EXPECT_EQ(Seen.load(), 42u);
  EXPECT_FALSE(PastExit.load());
}

TEST(EventSem, CountsPostsUntilReset) {
  HEV event = 0;
  ASSERT_EQ(DosCreateEventSem(nullptr, &event, 0, 0), NO_ERROR);
  DosPostEventSem(event);
  DosPostEventSem(event);
  ULONG count = 0;
  // The reset hands back the posts since the last one and clears them, hence 2 and then 0.
  EXPECT_EQ(DosResetEventSem(event, &count), NO_ERROR);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(DosResetEventSem(event, &count), NO_ERROR);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(DosCloseEventSem(event), NO_ERROR);
  EXPECT_EQ(DosPostEventSem(event), ERROR_INVALID_PARAMETER);
}

}  // namespace
