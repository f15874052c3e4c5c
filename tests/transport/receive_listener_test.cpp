// The receive listener on loopback, spoken to by raw peers.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <memory>
#include <string>
#include <vector>

#include "settings/settings.h"
#include "tests/transport/transport_fixture.h"
#include "transport/status.h"
#include "transport/transport.h"
#include "transport/user_messages.h"

namespace {

class ReceiveListenerTest : public TransportTest {
 protected:
  std::vector<NoteRecord*> Notes() const { return PostSink::Records(UM_NOTE_RECEIVED); }
  bool NotesArrived(std::size_t count) const {
    return WaitUntil([&] { return Notes().size() >= count; });
  }
};

TEST_F(ReceiveListenerTest, AnswersAndHandsOverNumberedNotes) {
  StartTransport();
  for (const char* message : {"0003Bob0002Hi", "0003Ann0005Hello"}) {
    RawPeer peer(port_);
    peer.Send(message);
    EXPECT_EQ(peer.ReadToClose(), "OK\r\n");
  }
  ASSERT_TRUE(NotesArrived(2));
  std::vector<NoteRecord*> notes = Notes();
  EXPECT_EQ(RecordText(notes[0]), "0003Bob0002Hi");
  EXPECT_EQ(notes[0]->size, 13u + 32u);
  EXPECT_EQ(notes[0]->self, notes[0]);
  EXPECT_EQ(notes[0]->peerAddress, LoopbackAddress());
  EXPECT_EQ(notes[0]->sequence, 1u);
  EXPECT_EQ(NoteRecordText(notes[0])[13], '\0');
  EXPECT_EQ(RecordText(notes[1]), "0003Ann0005Hello");
  EXPECT_EQ(notes[1]->sequence, 2u);
}

TEST_F(ReceiveListenerTest, AnswersWithTheAutomaticReplyAsSetAtThatMoment) {
  StartTransport();
  SetSettingValue(SET_AUTO_REPLY, "Yes");
  SetSettingValue(SET_AUTO_TEXT, "Away");
  SetSettingValue(SET_AUTO_NAME, "Yes");
  SetSettingValue(SET_MY_NAME, "Ann");
  RawPeer peer(port_);
  peer.Send("0003Bob0002Hi");
  EXPECT_EQ(peer.ReadToClose(), "OK\r\nAway\xE1\n[Received by : ][Ann]\n");
}

TEST_F(ReceiveListenerTest, AnswersAMessageSentInPieces) {
  StartTransport();
  RawPeer peer(port_);
  peer.Send("0003Bo");
  peer.Send("b0002");
  peer.Send("Hi");
  EXPECT_EQ(peer.ReadToClose(), "OK\r\n");
  ASSERT_TRUE(NotesArrived(1));
  EXPECT_EQ(RecordText(Notes()[0]), "0003Bob0002Hi");
}

TEST_F(ReceiveListenerTest, ClosesASilentPeerUnansweredAndServesTheNext) {
  StartTransport();
  RawPeer silent(port_);
  RawPeer normal(port_);
  normal.Send("0003Bob0002Hi");
  EXPECT_EQ(silent.ReadToClose(), "");
  EXPECT_EQ(normal.ReadToClose(), "OK\r\n");
  ASSERT_TRUE(NotesArrived(1));
  EXPECT_EQ(Notes().size(), 1u);
  EXPECT_EQ(Notes()[0]->sequence, 1u);
}

TEST_F(ReceiveListenerTest, TakesWhatArrivedBeforeThePeerFellSilent) {
  StartTransport();
  RawPeer peer(port_);
  peer.Send("0003Bob0010Hi");
  EXPECT_EQ(peer.ReadToClose(), "OK\r\n");
  ASSERT_TRUE(NotesArrived(1));
  EXPECT_EQ(RecordText(Notes()[0]), "0003Bob0010Hi");
}

TEST_F(ReceiveListenerTest, EndsTheReadOfAPeerThatDripsBytes) {
  StartTransport();
  RawPeer dripping(port_);
  dripping.Send("0003Bob0099");
  int dripped = dripping.DripUntilAnswered('x');
  EXPECT_EQ(dripping.ReadToClose(), "OK\r\n");
  ASSERT_TRUE(NotesArrived(1));
  std::string text = RecordText(Notes()[0]);
  EXPECT_EQ(text.substr(0, 11), "0003Bob0099");
  EXPECT_LE(text.size(), 11u + static_cast<std::size_t>(dripped));
  RawPeer next(port_);
  next.Send("0003Bob0002Hi");
  EXPECT_EQ(next.ReadToClose(), "OK\r\n");
}

TEST_F(ReceiveListenerTest, AnswersAPeerThatClosesWithoutWriting) {
  StartTransport();
  RawPeer peer(port_);
  peer.CloseWriting();
  EXPECT_EQ(peer.ReadToClose(), "OK\r\n");
  ASSERT_TRUE(NotesArrived(1));
  EXPECT_EQ(Notes()[0]->size, 32u);
  EXPECT_EQ(RecordText(Notes()[0]), "");
}

TEST_F(ReceiveListenerTest, KeepsTheFirst3072BytesOfALongNote) {
  StartTransport();
  std::string message = "0003Bob4989" + std::string(4989, 'x');
  ASSERT_EQ(message.size(), 5000u);
  RawPeer peer(port_);
  peer.Send(message);
  EXPECT_EQ(peer.ReadToClose(), "OK\r\n");
  ASSERT_TRUE(NotesArrived(1));
  EXPECT_EQ(Notes()[0]->size, 3072u + 32u);
  EXPECT_EQ(RecordText(Notes()[0]), message.substr(0, 3072));
}

TEST_F(ReceiveListenerTest, DoesNotAnswerWhenTheNoteCannotBeHandedOver) {
  StartTransport();
  std::vector<void*> filler;
  while (void* block = SubHeapAlloc(MessageHeap(), 1024)) {
    filler.push_back(block);
  }
  {
    RawPeer peer(port_);
    peer.Send("0003Bob0002Hi");
    EXPECT_EQ(peer.ReadToClose(), "");
  }
  for (void* block : filler) {
    ASSERT_EQ(SubHeapFree(MessageHeap(), block, 1024), NO_ERROR);
  }
  RawPeer peer(port_);
  peer.Send("0003Bob0002Hi");
  EXPECT_EQ(peer.ReadToClose(), "OK\r\n");
  ASSERT_TRUE(NotesArrived(1));
  EXPECT_EQ(Notes().size(), 1u);
  EXPECT_EQ(Notes()[0]->sequence, 1u);
}

TEST_F(ReceiveListenerTest, FreesANoteItsWindowNoLongerTakes) {
  ASSERT_EQ(SockInit(static_cast<ULONG>(port_), GONE_WINDOW), NO_ERROR);
  std::unique_ptr<RawPeer> peer;
  ASSERT_TRUE(WaitUntil([&] {
    peer = std::make_unique<RawPeer>(port_);
    return peer->Connected();
  }));
  peer->Send("0003Bob0002Hi");
  EXPECT_EQ(peer->ReadToClose(), "OK\r\n");
  // The refused record went back to the heap before the connection closed.
  void* whole = SubHeapAlloc(MessageHeap(), MESSAGE_HEAP_SIZE);
  EXPECT_NE(whole, nullptr);
  SubHeapFree(MessageHeap(), whole, MESSAGE_HEAP_SIZE);
}

TEST_F(ReceiveListenerTest, ReportsAPortInUseAndStillSends) {
  SilentReceiver holder(port_);
  ASSERT_TRUE(holder.Listening());
  ASSERT_EQ(SockInit(static_cast<ULONG>(port_), MAIN_WINDOW), NO_ERROR);
  ASSERT_TRUE(WaitUntil([] { return HasStatus(MAIN_WINDOW, ST_BIND_FAILED); }));
  ASSERT_TRUE(WaitUntil([] { return HasStatus(MAIN_WINDOW, ST_SEND_READY); }));
  char text[64];
  StatusText(ST_BIND_FAILED, PostSink::Statuses(MAIN_WINDOW).back().second, text, sizeof text);
  EXPECT_STREQ(text, "Error Binding to Socket! - Can't continue...");
  EXPECT_FALSE(HasStatus(MAIN_WINDOW, ST_RECV_READY));
}

TEST_F(ReceiveListenerTest, ServesTheSamePortAgainAfterAStop) {
  StartTransport();
  {
    RawPeer peer(port_);
    peer.Send("0003Bob0002Hi");
    EXPECT_EQ(peer.ReadToClose(), "OK\r\n");
  }
  ASSERT_TRUE(NotesArrived(1));
  StopTransport();
  StartTransport();
  RawPeer peer(port_);
  peer.Send("0003Bob0002Hi");
  EXPECT_EQ(peer.ReadToClose(), "OK\r\n");
  ASSERT_TRUE(NotesArrived(2));
  EXPECT_EQ(Notes()[1]->sequence, 1u);
}

}  // namespace
