// The owning handles of a received note: whoever holds one owns the record
// and the note's hold, and gives both back to their transport by going.
#include "transport/received_note.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "tests/transport/transport_fixture.h"
#include "transport/user_messages.h"

namespace {

class ReceivedNoteTest : public ::testing::Test {
 protected:
  TestTransport transport_;
  void SetUp() override { ASSERT_EQ(transport_->EnsureMessageHeap(), NO_ERROR); }

  // A record as the listener makes it, answered (kept in the ledger, one
  // note held) when answered is set. The text fills the record: no zero
  // follows it inside size.
  NoteRecord* MakeRecord(const std::string& text, bool answered) {
    const auto size = static_cast<ULONG>(offsetof(NoteRecord, text) + text.size());
    if (answered) {
      EXPECT_EQ(transport_->Notes().Admit(LoopbackHost(1), size), Admission::Admitted);
    }
    auto* record = static_cast<NoteRecord*>(SubHeapAlloc(transport_->MessageHeap(), size));
    record->self = record;
    record->size = size;
    record->peerAddress = LoopbackHost(1);
    record->sequence = 7;
    std::memcpy(NoteRecordText(record), text.data(), text.size());
    if (answered) {
      transport_->Notes().Keep(record, AnsweredNote{"peer.example", "Note # 7 @ now\n"});
    }
    return record;
  }

  ReceivedNote Take(NoteRecord* record) {
    return ReceivedNote(*transport_, UM_NOTE_RECEIVED, MPFROMP(record), record->size);
  }

  // Whether the record's block was still handed out: frees it if so.
  bool StillAllocated(NoteRecord* record, ULONG size) {
    return transport_->FreeBlock(record, size) == NO_ERROR;
  }
};

TEST_F(ReceivedNoteTest, GoingGivesBackTheRecordAndTheHold) {
  NoteRecord* record = MakeRecord("0003Bob0002Hi", true);
  const ULONG size = record->size;
  {
    ReceivedNote note = Take(record);
    ASSERT_TRUE(note.Answered().has_value());
    EXPECT_EQ(note.Answered()->host, "peer.example");
    EXPECT_EQ(transport_->Notes().Held(), 1);
  }
  EXPECT_EQ(transport_->Notes().Held(), 0);
  EXPECT_FALSE(StillAllocated(record, size)) << "the handle gave the block back";
}

TEST_F(ReceivedNoteTest, MovedTheNoteBelongsToItsNewOwnerAlone) {
  NoteRecord* record = MakeRecord("0003Bob0002Hi", true);
  ReceivedNote first = Take(record);
  ReceivedNote second;
  {
    ReceivedNote middle = std::move(first);
    second = std::move(middle);
  }
  EXPECT_TRUE(first.Empty());
  ASSERT_FALSE(second.Empty());
  EXPECT_EQ(transport_->Notes().Held(), 1) << "the moved-from handles gave nothing back";
  EXPECT_EQ(second.Text(), "0003Bob0002Hi");
  second = ReceivedNote();
  EXPECT_EQ(transport_->Notes().Held(), 0);
}

TEST_F(ReceivedNoteTest, TheHoldTakenOutlivesTheRecord) {
  NoteRecord* record = MakeRecord("0003Bob0002Hi", true);
  const ULONG size = record->size;
  NoteHold hold;
  {
    ReceivedNote note = Take(record);
    hold = note.TakeHold();
    EXPECT_TRUE(note.TakeHold().Empty()) << "a hold is taken once";
  }
  EXPECT_FALSE(StillAllocated(record, size));
  EXPECT_EQ(transport_->Notes().Held(), 1) << "the window showing the note keeps it held";
  hold = NoteHold();
  EXPECT_EQ(transport_->Notes().Held(), 0);
}

TEST_F(ReceivedNoteTest, ANoteNotAnsweredHoldsNothingAndItsTextStaysWithinItsRecord) {
  NoteRecord* record = MakeRecord("0003Bob0002Hi", false);
  ReceivedNote note = Take(record);
  EXPECT_FALSE(note.Answered().has_value());
  EXPECT_TRUE(note.TakeHold().Empty());
  EXPECT_EQ(note.Text(), "0003Bob0002Hi") << "read no further than the record";
  EXPECT_EQ(note.PeerAddress(), LoopbackHost(1));
  EXPECT_EQ(note.Sequence(), 7u);
}

}  // namespace
