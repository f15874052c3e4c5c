// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The other end of the note protocol, played by the test: a peer that
// takes notes on a listening socket and answers each with "OK\r\n", or
// keeps the connection open and never answers; and a sender of one note.
#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace user_test {

// A TCP socket bound to the dotted IPv4 address and port and listening; -1
// when it cannot be had. Made in the calling thread's network namespace.
int ListeningSocket(const char* address, int port);

// The port a bound socket has, 0 when it has none: for a listening socket
// bound to port 0, the port the system gave it.
int BoundPort(int socket);

// Connects to address:port, writes the message at once and reads the
// answer until the receiver closes; nullopt when no connection was made.
std::optional<std::string> ExchangeNote(const char* address, int port, const std::string& message);

class TestPeer {
 public:
  enum class Answer { Ok, Never };

  // Serves the listening socket, which it then owns.
  TestPeer(int listening, Answer answer);
  ~TestPeer();
  TestPeer(const TestPeer&) = delete;
  TestPeer& operator=(const TestPeer&) = delete;

  void SetAnswer(Answer answer) { answer_.store(answer); }
  // The note messages taken so far, whole, in the order they came.
  std::vector<std::string> Messages() const;
  int Connections() const { return connections_.load(); }

 private:
  void Serve();
  void Take(int connection);

  int listening_;
  int stop_[2] = {-1, -1};
  std::atomic<Answer> answer_;
  std::atomic<int> connections_{0};
  mutable std::mutex lock_;
  std::vector<std::string> messages_;
  std::vector<int> heldOpen_;
  std::thread server_;
};

}  // namespace user_test
