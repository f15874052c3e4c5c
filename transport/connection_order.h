// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The connections a listener is reading or draining, kept in two orders at
// once: by how long each has been silent, so that the one that makes room
// at the cap is found at once however many there are, and by deadline, so
// that the ones due are found without looking at the others.
#pragma once

#include <chrono>
#include <cstddef>
#include <list>
#include <set>
#include <unordered_map>
#include <utility>

class ConnectionOrder {
 public:
  using Clock = std::chrono::steady_clock;
  // A read is given up for a new connection before any drain is: the drain
  // only keeps an answer already sent from being cut off.
  enum class Kind { Read, Drain };

  // socket joins as the most recently active of its kind.
  void Add(int socket, Kind kind, Clock::time_point deadline);
  // socket has just been active: it becomes the least idle of its kind,
  // with its deadline moved.
  void Touch(int socket, Clock::time_point deadline);
  void Remove(int socket);
  // The read silent longest, else the drain silent longest; -1 when none.
  int Idlest() const;
  // A socket whose deadline is at or before now (the earliest); -1 when none.
  int FirstDue(Clock::time_point now) const;
  // The earliest deadline; max() when there is no connection.
  Clock::time_point Earliest() const;
  std::size_t Size() const { return places_.size(); }

 private:
  struct Place {
    Kind kind;
    std::list<int>::iterator inList;
    Clock::time_point deadline;
  };
  std::list<int>& ListOf(Kind kind) { return kind == Kind::Read ? reads_ : drains_; }

  std::list<int> reads_;   // The idlest first.
  std::list<int> drains_;  // The idlest first.
  std::set<std::pair<Clock::time_point, int>> deadlines_;
  std::unordered_map<int, Place> places_;
};
