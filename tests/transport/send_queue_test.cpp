// Claiming slots and queueing requests to the workers.
#include "transport/send_queue.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/settings.h"
#include "tests/transport/transport_fixture.h"
#include "transport/socket_table.h"
#include "transport/status.h"
#include "transport/transport.h"
#include "transport/transport_deadlines.h"
#include "transport/user_messages.h"

namespace {

// Follows a request from QueueNote through a slot's queue to its worker, and watches the outcome
// in the statuses PostSink collects. SockInit claims the slots first: the listen port takes slot 0
// with a listener, and small thread numbers add slots that only send. The workers run beside the
// test, so counts are waited for before the order of statuses is compared. Without a running
// worker, queueing fails with 0xFFFF.
class SendQueueTest : public TransportTest {};

int Count(HWND hwnd, ULONG code) {
  int count = 0;
  for (const auto& status : PostSink::Statuses(hwnd)) {
    count += status.first == code;
  }
  return count;
}

TEST_F(SendQueueTest, ClaimsSlotsForTheThreadsSetting) {
  // The listen port's slot comes on top of the threads, and at most ten threads are granted. For
  // 12 threads, numbers 11 and 12 get 0xFFFF, which leaves 1 + 10 = 11 slots.
  struct Case {
    int threads;
    int slots;
  } cases[] = {{0, 1}, {3, 4}, {12, 11}};
  for (const Case& c : cases) {
    ASSERT_EQ(transport_->SockInit(static_cast<ULONG>(port_), MAIN_WINDOW), NO_ERROR);
    for (int thread = 1; thread <= c.threads; ++thread) {
      ULONG result = transport_->SockInit(static_cast<ULONG>(thread), MAIN_WINDOW);
      EXPECT_EQ(result, thread <= 10 ? NO_ERROR : 0xFFFFu) << thread;
    }
    EXPECT_EQ(transport_->SockInit(static_cast<ULONG>(port_), MAIN_WINDOW), 0xFFFFu);
    EXPECT_EQ(transport_->SlotCount(), c.slots);
    ASSERT_TRUE(WaitUntil([&] { return Count(MAIN_WINDOW, ST_SEND_READY) == c.slots; }));
    ASSERT_TRUE(WaitUntil([] { return Count(MAIN_WINDOW, ST_RECV_READY) == 1; }));
    for (int slot = 0; slot < c.slots; ++slot) {
      EXPECT_EQ(transport_->Slot(slot).recvTid.load() != 0, slot == 0) << slot;
    }
    // Stop gives back the slots so the next case can claim the same port, and Reset sets the
    // counts of ready statuses back to zero.
    transport_->Stop();
    EXPECT_EQ(transport_->SlotCount(), 0);
    PostSink::Reset();
  }
}

TEST_F(SendQueueTest, GivesASmallListenPortNoListener) {
  // A number as low as 5 claims a slot but starts no receive thread. Claiming it again fails and
  // adds no slot.
  ASSERT_EQ(transport_->SockInit(5, MAIN_WINDOW), NO_ERROR);
  EXPECT_EQ(transport_->SockInit(5, MAIN_WINDOW), 0xFFFFu);
  EXPECT_EQ(transport_->Slot(0).recvTid.load(), 0u);
  EXPECT_EQ(transport_->SlotCount(), 1);
}

TEST_F(SendQueueTest, QueuesOneRequestPerRecipientInOrder) {
  StartTransport();
  // The empty entry between the two semicolons is skipped, so three requests go out, not four.
  ASSERT_EQ(QueueNote(*transport_, REQUEST_WINDOW, port_, "127.0.0.1;127.0.0.2;;127.0.0.3", "Hi"),
            0);
  ASSERT_TRUE(WaitUntil([] { return Count(REQUEST_WINDOW, ST_SENT) == 3; }));
  std::vector<ULONG> connected;
  for (const auto& status : PostSink::Statuses(REQUEST_WINDOW)) {
    if (status.first == ST_CONNECTED) {
      connected.push_back(status.second);
    }
  }
  std::vector<ULONG> expected = {inet_addr("127.0.0.1"), inet_addr("127.0.0.2"),
                                 inet_addr("127.0.0.3")};
  EXPECT_EQ(connected, expected);
}

TEST_F(SendQueueTest, QueuesNothingForAListWithoutRecipients) {
  StartTransport();
  for (const char* recipients : {";", "", ";;;"}) {
    EXPECT_EQ(QueueNote(*transport_, REQUEST_WINDOW, port_, recipients, "Hi"), QUEUE_NO_RECIPIENT);
  }
  EXPECT_EQ(Count(REQUEST_WINDOW, ST_QUEUED), 0);
}

TEST_F(SendQueueTest, RefusesARequestTextTooLongForItsBuffer) {
  StartTransport();
  EXPECT_EQ(
      QueueNote(*transport_, REQUEST_WINDOW, port_, "127.0.0.1", std::string(5000, 'x').c_str()),
      QUEUE_TEXT_TOO_LONG);
  // One recipient too long among good ones still makes the call fail.
  std::string longHost(4090, 'h');
  std::string recipients = longHost + ";127.0.0.1";
  EXPECT_EQ(QueueNote(*transport_, REQUEST_WINDOW, port_, recipients.c_str(), "Hi"),
            QUEUE_TEXT_TOO_LONG);
  // The good recipient is still served, so a failing result doesn't mean that nothing was queued.
  ASSERT_TRUE(WaitUntil([] { return Count(REQUEST_WINDOW, ST_SENT) == 1; }));
  EXPECT_EQ(Count(REQUEST_WINDOW, ST_QUEUED), 1);
}

TEST_F(SendQueueTest, FailsWithoutAQueueToWriteTo) {
  EXPECT_EQ(QueueNote(*transport_, REQUEST_WINDOW, port_, "127.0.0.1", "Hi"), 0xFFFF);
  StartTransport();
  transport_->Stop();
  EXPECT_EQ(QueueNote(*transport_, REQUEST_WINDOW, port_, "127.0.0.1", "Hi"), 0xFFFF);
}

TEST_F(SendQueueTest, AClosedWorkerTakesNoFurtherRequests) {
  StartTransport();
  // Opening the queue first lets the test write the close request straight to slot 0, past
  // QueueNote.
  ASSERT_EQ(transport_->OpenSendQueue(0), NO_ERROR);
  ASSERT_EQ(DosWriteQueue(transport_->Slot(0).queueHandle.load(), REQ_CLOSE_WORKER, 0, nullptr, 7),
            NO_ERROR);
  ASSERT_TRUE(WaitUntil([] { return HasStatus(MAIN_WINDOW, ST_WORKER_CLOSED, 0); }));
  // Both fields are read as soon as the status is seen, so the worker has to zero them before it
  // posts ST_WORKER_CLOSED.
  EXPECT_EQ(transport_->Slot(0).sendTid.load(), 0u);
  EXPECT_EQ(transport_->Slot(0).queueHandle.load(), 0u);
  EXPECT_EQ(QueueNote(*transport_, REQUEST_WINDOW, port_, "127.0.0.1", "Hi"), 0xFFFF);
  // The listener goes on serving.
  RawPeer peer(port_);
  peer.Send("0003Bob0002Hi");
  EXPECT_EQ(peer.ReadToClose(), "OK\r\n");
}

TEST_F(SendQueueTest, TakesAnIdleWorkerFirstThenTheNextInTurn) {
  TransportDeadlines deadlines = transport_->Deadlines();
  // The fourth note waits in slot 0's queue behind a note that gets no answer; the shorter
  // deadline lets that worker give up and reach it.
  deadlines.answerMs = 1500;
  transport_->SetDeadlines(deadlines);
  StartTransport(2);
  SilentReceiver silent;
  ASSERT_TRUE(silent.Listening());
  const int silentPort = silent.Port();
  // Three notes to a receiver that never answers hold all three workers;
  // the fourth finds none idle and goes round robin, to the first slot.
  // Each note is taken up before the next is queued, so that the workers,
  // which run side by side, report in the order they were chosen.
  for (int note = 0; note < 3; ++note) {
    ASSERT_EQ(QueueNote(*transport_, REQUEST_WINDOW, silentPort, "127.0.0.1", "Hi"), 0);
    ASSERT_TRUE(WaitUntil([&] { return Count(REQUEST_WINDOW, ST_QUEUED) == note + 1; }));
  }
  ASSERT_EQ(QueueNote(*transport_, REQUEST_WINDOW, port_, "127.0.0.1", "Hi"), 0);
  ASSERT_TRUE(WaitUntil([] { return Count(REQUEST_WINDOW, ST_SENT) == 1; }));
  std::vector<ULONG> queuedTo;
  for (const auto& status : PostSink::Statuses(REQUEST_WINDOW)) {
    if (status.first == ST_QUEUED) {
      queuedTo.push_back(status.second);
    }
  }
  // ST_QUEUED carries the port for slot 0 and the thread number for the others, so the port at
  // both ends means the turn came back to slot 0.
  std::vector<ULONG> expected = {static_cast<ULONG>(port_), 1, 2, static_cast<ULONG>(port_)};
  EXPECT_EQ(queuedTo, expected);
}

}  // namespace
