// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A recipient on 127.0.0.1 for the sender's tests: it answers each
// connection with the next answer given (an empty one closes without a
// word), or, with no answers, listens and never accepts, so that a
// connection is taken by the backlog and never answered.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LoopbackPeer {
 public:
  explicit LoopbackPeer(std::vector<std::string> answers);
  ~LoopbackPeer();
  LoopbackPeer(const LoopbackPeer&) = delete;
  LoopbackPeer& operator=(const LoopbackPeer&) = delete;

  int Port() const { return port_; }
  bool Listening() const { return socket_ >= 0; }
  // The note messages received so far, in order.
  std::vector<std::string> Received() const;
  int Accepted() const { return accepted_.load(); }
  // Whether a connection waits in the backlog (for a peer that never
  // accepts).
  bool ConnectionWaiting() const;

 private:
  void Serve();
  void ServeOne(int connection, const std::string& answer);

  std::vector<std::string> answers_;
  int socket_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> accepted_{0};
  mutable std::mutex lock_;
  std::vector<std::string> received_;
  std::thread thread_;
};
