// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Two orders of a listener's connections, each kept as connections come,
// move and go, so that neither is ever searched.
#include "transport/connection_order.h"

#include <cassert>

void ConnectionOrder::Add(int socket, Kind kind, Clock::time_point deadline) {
  assert(places_.count(socket) == 0);
  std::list<int>& list = ListOf(kind);
  list.push_back(socket);
  places_.emplace(socket, Place{kind, std::prev(list.end()), deadline});
  deadlines_.emplace(deadline, socket);
}

void ConnectionOrder::Touch(int socket, Clock::time_point deadline) {
  auto found = places_.find(socket);
  assert(found != places_.end());
  Place& place = found->second;
  std::list<int>& list = ListOf(place.kind);
  // Splicing relinks the node instead of copying it, so place.inList stays valid and the list need
  // not be searched.
  list.splice(list.end(), list, place.inList);
  if (deadline != place.deadline) {
    // The set's key contains the old deadline, so the pair is erased before place.deadline is
    // overwritten.
    deadlines_.erase({place.deadline, socket});
    deadlines_.emplace(deadline, socket);
    place.deadline = deadline;
  }
}

void ConnectionOrder::Remove(int socket) {
  auto found = places_.find(socket);
  if (found == places_.end()) {
    return;
  }
  // The entry in places_ goes last, because it supplies the list iterator and the deadline needed
  // to erase from the other two.
  ListOf(found->second.kind).erase(found->second.inList);
  deadlines_.erase({found->second.deadline, socket});
  places_.erase(found);
}

int ConnectionOrder::Idlest() const {
  if (!reads_.empty()) {
    return reads_.front();
  }
  return drains_.empty() ? -1 : drains_.front();
}

int ConnectionOrder::FirstDue(Clock::time_point now) const {
  // Pairs sort by deadline, then by socket, so begin() is the earliest, and among equal deadlines
  // the lower socket number comes first.
  if (deadlines_.empty() || deadlines_.begin()->first > now) {
    return -1;
  }
  return deadlines_.begin()->second;
}

ConnectionOrder::Clock::time_point ConnectionOrder::Earliest() const {
  return deadlines_.empty() ? Clock::time_point::max() : deadlines_.begin()->first;
}
