// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Named queues: order, blocking reads, and what a close does.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/dos/doscalls.h"

namespace {

// Tests named queues through a fixture that creates the queue before each test and holds the
// reader's handle. A test opens its own writer handle by name with OpenWriter, writes requests
// with a priority, and takes them out with Read. TearDown closes reader_, so the test that closes
// it midway creates the queue again before it ends.
class QueueTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(DosCreateQueue(&reader_, QUE_PRIORITY, kName), NO_ERROR); }
  void TearDown() override { DosCloseQueue(reader_); }

  HQUEUE OpenWriter() {
    PID owner = 0;
    HQUEUE writer = 0;
    EXPECT_EQ(DosOpenQueue(&owner, &writer, kName), NO_ERROR);
    EXPECT_NE(owner, 0u);
    return writer;
  }

  // Waits by default, so a call on an empty queue that nobody will write to would hang the test;
  // such a call passes DCWW_NOWAIT.
  APIRET Read(ULONG* request, ULONG* length, BOOL wait = DCWW_WAIT) {
    REQUESTDATA data;
    PVOID address = nullptr;
    BYTE priority = 0;
    APIRET result = DosReadQueue(reader_, &data, length, &address, 0, wait, &priority, 0);
    *request = data.ulData;
    return result;
  }

  static constexpr const char* kName = "\\QUEUES\\0JOTNET\\JOTNET0.QUE";
  HQUEUE reader_ = 0;
};

TEST_F(QueueTest, HandsOutHigherPrioritiesFirstAndEqualOnesInOrder) {
  HQUEUE writer = OpenWriter();
  struct Written {
    ULONG request, priority;
  } written[] = {{1, 7}, {2, 7}, {3, 15}, {4, 0}, {5, 7}};
  for (const Written& w : written) {
    // The length is derived from the request (3 goes with 30), so a mix-up between entries shows
    // on reading.
    ASSERT_EQ(DosWriteQueue(writer, w.request, w.request * 10, nullptr, w.priority), NO_ERROR);
  }
  // Request 3 has priority 15, then 1, 2 and 5 share 7 in the order written, and 4 with priority 0
  // comes last.
  ULONG expected[] = {3, 1, 2, 5, 4};
  for (ULONG want : expected) {
    ULONG request = 0, length = 0;
    ASSERT_EQ(Read(&request, &length), NO_ERROR);
    EXPECT_EQ(request, want);
    EXPECT_EQ(length, want * 10);
  }
  ULONG request = 0, length = 0;
  EXPECT_EQ(Read(&request, &length, DCWW_NOWAIT), ERROR_QUE_EMPTY);
  EXPECT_EQ(DosCloseQueue(writer), NO_ERROR);
}

TEST_F(QueueTest, ABlockingReadWaitsForTheWriteOfAnotherThread) {
  std::atomic<ULONG> got{0};
  std::thread reader([&] {
    ULONG request = 0, length = 0;
    // A failed read leaves got at 0, which the check for 1000 then catches.
    if (Read(&request, &length) == NO_ERROR) {
      got.store(request);
    }
  });
  HQUEUE writer = OpenWriter();
  ASSERT_EQ(DosWriteQueue(writer, 1000, 0, nullptr, 7), NO_ERROR);
  reader.join();
  EXPECT_EQ(got.load(), 1000u);
  DosCloseQueue(writer);
}

TEST_F(QueueTest, RefusesDuplicatesStrangersAndWritesAfterTheReaderClosed) {
  HQUEUE other = 0;
  EXPECT_EQ(DosCreateQueue(&other, QUE_PRIORITY, kName), ERROR_QUE_DUPLICATE);
  PID owner = 0;
  EXPECT_EQ(DosOpenQueue(&owner, &other, "\\QUEUES\\0JOTNET\\JOTNET9.QUE"),
            ERROR_QUE_NAME_NOT_EXIST);
  // Opened while the queue still exists, because its name can no longer be opened once the reader
  // closes.
  HQUEUE writer = OpenWriter();
  REQUESTDATA data;
  ULONG length = 0;
  PVOID address = nullptr;
  EXPECT_EQ(DosReadQueue(writer, &data, &length, &address, 0, DCWW_NOWAIT, nullptr, 0),
            ERROR_QUE_INVALID_HANDLE);
  // The reader's close ends the queue, yet the writer's handle stays open and is still to be
  // closed, once.
  ASSERT_EQ(DosCloseQueue(reader_), NO_ERROR);
  EXPECT_EQ(DosWriteQueue(writer, 1000, 0, nullptr, 7), ERROR_QUE_INVALID_HANDLE);
  EXPECT_EQ(DosOpenQueue(&owner, &other, kName), ERROR_QUE_NAME_NOT_EXIST);
  EXPECT_EQ(DosCloseQueue(writer), NO_ERROR);
  EXPECT_EQ(DosCloseQueue(writer), ERROR_QUE_INVALID_HANDLE);
  // The name is free again for a new reader.
  ASSERT_EQ(DosCreateQueue(&reader_, QUE_PRIORITY, kName), NO_ERROR);
}

}  // namespace
