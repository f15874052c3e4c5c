// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Peers that load a running copy over loopback, each from a loopback
// address of its own (the listener tells peers apart by address): one
// note at a time, or a flood of them from several peers at once. For the
// end-to-end tests and the load benchmark.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/program_copy.h"

namespace load_peers {

// 127.0.0.host in network byte order.
inline in_addr_t LoopbackHost(int host) {
  return htonl((127u << 24) | static_cast<unsigned>(host));
}

// One note from source to 127.0.0.1:port; the answer, or nullopt when no
// connection could be made.
inline std::optional<std::string> SendFrom(in_addr_t source, int port, const std::string& message) {
  const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = source;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  if (::bind(socket, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
      ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(socket);
    return std::nullopt;
  }
  ::send(socket, message.data(), message.size(), MSG_NOSIGNAL);
  std::string answer;
  char buffer[4096];
  for (ssize_t got; (got = ::recv(socket, buffer, sizeof buffer, 0)) > 0;) {
    answer.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(socket);
  return answer;
}

// Peers, each from a loopback address of its own, sending notes one after
// another until stopped or until the program no longer takes connections.
// Every note's text is unique; the texts answered "OK" are kept.
class Flood {
 public:
  // Peers from 127.0.0.firstHost on, each sending notes of at least
  // noteLength bytes.
  Flood(int port, int peers, std::size_t noteLength, int firstHost = 2) {
    for (int peer = 0; peer < peers; ++peer) {
      threads_.emplace_back([this, port, peer, noteLength, firstHost] {
        Send(port, peer, LoopbackHost(firstHost + peer), noteLength);
      });
    }
  }
  ~Flood() { Stop(); }

  void Stop() {
    stop_.store(true);
    for (std::thread& thread : threads_) {
      if (thread.joinable()) {
        thread.join();
      }
    }
  }
  int Answered() const { return answeredCount_.load(); }
  std::set<std::string> AnsweredNotes() {
    std::lock_guard guard(lock_);
    return answered_;
  }

 private:
  void Send(int port, int peer, in_addr_t source, std::size_t noteLength) {
    for (int index = 0; !stop_.load(); ++index) {
      std::string note = "flood " + std::to_string(peer) + "-" + std::to_string(index) + ".";
      note.resize(std::max(note.size(), noteLength), '.');
      const auto answer = SendFrom(source, port, program_copy::NoteMessage("Peer", note));
      if (!answer) {
        return;  // The program has closed its port.
      }
      if (answer->rfind("OK", 0) == 0) {
        std::lock_guard guard(lock_);
        answered_.insert(note);
        ++answeredCount_;
      }
    }
  }

  std::atomic<bool> stop_{false};
  std::atomic<int> answeredCount_{0};
  std::mutex lock_;
  std::set<std::string> answered_;
  std::vector<std::thread> threads_;
};

}  // namespace load_peers
