// The admission of notes (the bound of notes held, each peer's share) and
// the notes kept between the answer and the window.
#include "transport/answered_notes.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/transport/transport_fixture.h"
#include "transport/transport.h"

namespace {

class AnsweredNotesTest : public ::testing::Test {
 protected:
  TestTransport transport_;
  void SetUp() override { ASSERT_EQ(transport_->EnsureMessageHeap(), NO_ERROR); }

  // How many notes of size bytes peer gets admitted before the first refusal,
  // and what that refusal was.
  int AdmittedInARow(ULONG peer, std::size_t size, Admission* refusal) {
    int admitted = 0;
    Admission result;
    while ((result = transport_->Notes().Admit(peer, size)) == Admission::Admitted) {
      ++admitted;
    }
    *refusal = result;
    return admitted;
  }

  NoteRecord* MakeRecord(ULONG sequence, ULONG peer) {
    auto* record = static_cast<NoteRecord*>(SubHeapAlloc(transport_->MessageHeap(), 48));
    std::memset(record, 0, 48);
    record->self = record;
    record->size = 48;
    record->peerAddress = peer;
    record->sequence = sequence;
    return record;
  }
};

TEST_F(AnsweredNotesTest, APeerAloneHoldsHalfTheBoundAndTheNextPeerHalfOfTheRest) {
  transport_->Notes().SetBound(16);
  Admission refusal;
  EXPECT_EQ(AdmittedInARow(LoopbackHost(1), 32, &refusal), 8);
  EXPECT_EQ(refusal, Admission::TooManyNotesHeld);
  // Its share is 16 / 3 now, and the next peer must leave one free too.
  EXPECT_EQ(AdmittedInARow(LoopbackHost(2), 32, &refusal), 3);
  EXPECT_EQ(AdmittedInARow(LoopbackHost(3), 32, &refusal), 1);
  EXPECT_EQ(transport_->Notes().Held(), 12);
}

TEST_F(AnsweredNotesTest, ANewcomerIsAdmittedBesidePeersWhoFilledTheirShares) {
  transport_->Notes().SetBound(NOTES_HELD_BOUND);
  Admission refusal;
  // Eight flooding peers with large notes: each stops at its share of the
  // heap, each share smaller as more peers hold notes.
  for (int host = 2; host <= 9; ++host) {
    EXPECT_GT(AdmittedInARow(LoopbackHost(host), 3104, &refusal), 0) << host;
    EXPECT_EQ(refusal, Admission::NoHeapShare) << host;
  }
  EXPECT_EQ(transport_->Notes().Admit(LoopbackHost(10), 1532), Admission::Admitted);
  EXPECT_NE(transport_->Notes().Admit(LoopbackHost(2), 3104), Admission::Admitted);
}

TEST_F(AnsweredNotesTest, WhatIsReleasedCanBeAdmittedAgain) {
  transport_->Notes().SetBound(4);  // Two for a peer alone.
  ASSERT_EQ(transport_->Notes().Admit(LoopbackHost(1), 32), Admission::Admitted);
  ASSERT_EQ(transport_->Notes().Admit(LoopbackHost(1), 32), Admission::Admitted);
  EXPECT_EQ(transport_->Notes().Admit(LoopbackHost(1), 32), Admission::TooManyNotesHeld);
  transport_->Notes().Withdraw(LoopbackHost(1), 32);
  ASSERT_EQ(transport_->Notes().Admit(LoopbackHost(1), 32), Admission::Admitted);
  transport_->Notes().ReleaseHeld(LoopbackHost(1));
  EXPECT_EQ(transport_->Notes().Held(), 1);
  EXPECT_EQ(transport_->Notes().Admit(LoopbackHost(1), 32), Admission::Admitted);
}

TEST_F(AnsweredNotesTest, AKeptNoteIsTakenOnceAndOnlyByItsOwnRecord) {
  NoteRecord* record = MakeRecord(7, LoopbackHost(1));
  transport_->Notes().Keep(record, AnsweredNote{"peer.example", "Note # 7 @ now\n"});
  // A record that went back to the heap untaken, and another that took its
  // place, must not be shown as the first one.
  record->sequence = 8;
  AnsweredNote taken;
  EXPECT_FALSE(transport_->Notes().Take(record, &taken));
  record->sequence = 7;
  EXPECT_FALSE(transport_->Notes().Take(record, &taken)) << "the entry went with the mismatch";
  transport_->Notes().Keep(record, AnsweredNote{"peer.example", "Note # 7 @ now\n"});
  ASSERT_TRUE(transport_->Notes().Take(record, &taken));
  EXPECT_EQ(taken.host, "peer.example");
  EXPECT_EQ(taken.title, "Note # 7 @ now\n");
  EXPECT_FALSE(transport_->Notes().Take(record, &taken));
  SubHeapFree(transport_->MessageHeap(), record, record->size);
}

TEST_F(AnsweredNotesTest, ARecordReleasedWithoutAWindowGivesBackItsHoldAndItsBytes) {
  transport_->Notes().SetBound(1);
  ASSERT_EQ(transport_->Notes().Admit(LoopbackHost(1), 48), Admission::Admitted);
  NoteRecord* record = MakeRecord(1, LoopbackHost(1));
  transport_->Notes().Keep(record, AnsweredNote{"127.0.0.1", "Note # 1 @ now\n"});
  EXPECT_EQ(transport_->ReleaseReceivedRecord(record), NO_ERROR);
  EXPECT_EQ(transport_->Notes().Held(), 0);
  EXPECT_EQ(transport_->Notes().Admit(LoopbackHost(1), 48), Admission::Admitted);
}

}  // namespace
