// Stopping the transport while peers hold its threads.
#include <gtest/gtest.h>

#include "settings/settings.h"
#include "tests/transport/fake_resolver.h"
#include "tests/transport/transport_fixture.h"
#include "transport/socket_table.h"
#include "transport/status.h"
#include "transport/transport.h"
#include "transport/transport_deadlines.h"
#include "transport/user_messages.h"

namespace {

class StopTest : public TransportTest {};

TEST_F(StopTest, EndsAtOnceWhilePeersHoldTheListenerAndAWorker) {
  // Deadlines far beyond the test's own time limit: only the stop can end
  // these waits.
  TransportDeadlines deadlines;
  deadlines.listenerIdleMs = 600000;
  deadlines.listenerTotalMs = 600000;
  deadlines.answerMs = 600000;
  transport_->SetDeadlines(deadlines);
  StartTransport();
  SilentReceiver silent;
  ASSERT_TRUE(silent.Listening());
  const int silentPort = silent.Port();
  ASSERT_EQ(QueueNote(*transport_, REQUEST_WINDOW, silentPort, "127.0.0.1", "Hi"), 0);
  ASSERT_TRUE(WaitUntil([] { return HasStatus(REQUEST_WINDOW, ST_CONNECTED); }));
  RawPeer holder(port_);
  holder.Send("0003Bob");
  // A request still waiting in the queue is dropped, not delivered.
  ASSERT_EQ(QueueNote(*transport_, REQUEST_WINDOW, port_, "127.0.0.1", "later"), 0);
  transport_->Stop();
  EXPECT_EQ(transport_->SlotCount(), 0);
  EXPECT_EQ(transport_->Slot(0).listenSocket.load(), -1);
  EXPECT_TRUE(PostSink::Records(UM_NOTE_RECEIVED).empty());
  EXPECT_EQ(holder.ReadToClose(), "");
  // Every request went back to the heap, the dropped one included.
  void* whole = SubHeapAlloc(transport_->MessageHeap(), MESSAGE_HEAP_SIZE);
  EXPECT_NE(whole, nullptr);
  SubHeapFree(transport_->MessageHeap(), whole, MESSAGE_HEAP_SIZE);
}

TEST_F(StopTest, EndsAtOnceWhileANoteWaitsForTheNameOfItsPeer) {
  SetSettingValue(SET_REVERSE_LOOKUP, "Yes");
  SetDeadline(&TransportDeadlines::reverseLookupMs, 600000);
  SetDeadline(&TransportDeadlines::answerNameWaitMs, 600000);
  fake_resolver::Hanging resolver(transport_->Lookups());
  StartTransport();
  RawPeer peer(port_);
  peer.Send("0003Bob0002Hi");
  ASSERT_TRUE(WaitUntil([] { return fake_resolver::Hanging::Waiters() == 1; }));
  transport_->Stop();
  EXPECT_EQ(peer.ReadToClose(), "");
  EXPECT_TRUE(PostSink::Records(UM_NOTE_RECEIVED).empty());
}

}  // namespace
