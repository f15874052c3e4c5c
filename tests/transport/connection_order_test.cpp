// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The two orders of a listener's connections: the one that makes room, and
// the ones due.
#include "transport/connection_order.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Clock = ConnectionOrder::Clock;
using Kind = ConnectionOrder::Kind;

const Clock::time_point START{};
Clock::time_point At(int seconds) {
  return START + std::chrono::seconds(seconds);
}

// The sockets in the order they are given up, each removed as it is.
std::vector<int> EvictAll(ConnectionOrder& order) {
  std::vector<int> evicted;
  for (int socket; (socket = order.Idlest()) >= 0;) {
    evicted.push_back(socket);
    order.Remove(socket);
  }
  return evicted;
}

TEST(ConnectionOrderTest, GivesUpTheReadSilentLongestAndDrainsOnlyAfterEveryRead) {
  ConnectionOrder order;
  order.Add(10, Kind::Drain, At(1));
  order.Add(11, Kind::Read, At(9));
  order.Add(12, Kind::Read, At(9));
  order.Add(13, Kind::Read, At(9));
  order.Add(14, Kind::Drain, At(1));
  order.Touch(11, At(9));  // A byte from 11: now the least idle read.
  order.Touch(10, At(1));
  order.Remove(13);
  EXPECT_EQ(EvictAll(order), (std::vector<int>{12, 11, 14, 10}));
  EXPECT_EQ(order.Size(), 0u);
}

TEST(ConnectionOrderTest, FindsTheDueConnectionsByTheirDeadlinesAsTheyMove) {
  ConnectionOrder order;
  EXPECT_EQ(order.Earliest(), Clock::time_point::max());
  EXPECT_EQ(order.FirstDue(At(100)), -1);
  order.Add(20, Kind::Read, At(5));
  order.Add(21, Kind::Read, At(3));
  order.Add(22, Kind::Drain, At(4));
  order.Touch(21, At(8));  // Its idle deadline moved on with a byte.
  EXPECT_EQ(order.Earliest(), At(4));
  EXPECT_EQ(order.FirstDue(At(3)), -1);
  std::vector<int> due;
  for (int socket; (socket = order.FirstDue(At(6))) >= 0;) {
    due.push_back(socket);
    order.Remove(socket);
  }
  EXPECT_EQ(due, (std::vector<int>{22, 20}));
  EXPECT_EQ(order.Earliest(), At(8));
  order.Remove(99);  // Not there: nothing happens.
  EXPECT_EQ(order.Size(), 1u);
}

}  // namespace
