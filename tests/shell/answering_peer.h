// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A peer on 127.0.0.1 at a port of its own that answers each of the first
// count notes with a fixed answer and keeps the bytes each one brought.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace shell_test {

class AnsweringPeer {
 public:
  explicit AnsweringPeer(std::string answer, int count = 1) : answer_(std::move(answer)) {
    socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    ::listen(socket_, 16);
    thread_ = std::thread([this, count] {
      for (int served = 0; served < count; ++served) {
        if (!Serve()) {
          return;
        }
      }
    });
  }

  ~AnsweringPeer() {
    ::shutdown(socket_, SHUT_RDWR);
    thread_.join();
    ::close(socket_);
  }

  int Port() const { return port_; }
  // The number of notes answered so far.
  int Answered() const { return answered_; }
  bool Done() const { return answered_ > 0; }
  // The first note's bytes.
  std::string Received() const {
    std::lock_guard lock(mutex_);
    return received_.empty() ? std::string() : received_.front();
  }
  std::vector<std::string> AllReceived() const {
    std::lock_guard lock(mutex_);
    return received_;
  }

 private:
  bool Serve() {
    const int peer = ::accept(socket_, nullptr, nullptr);
    if (peer < 0) {
      return false;
    }
    char buffer[3072];
    const ssize_t got = ::recv(peer, buffer, sizeof buffer, 0);
    {
      std::lock_guard lock(mutex_);
      received_.emplace_back(buffer, got > 0 ? static_cast<std::size_t>(got) : 0);
    }
    ::send(peer, answer_.data(), answer_.size(), MSG_NOSIGNAL);
    ::close(peer);
    ++answered_;
    return true;
  }

  std::string answer_;
  int socket_ = -1;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::vector<std::string> received_;
  std::atomic<int> answered_{0};
  std::thread thread_;
};

}  // namespace shell_test
