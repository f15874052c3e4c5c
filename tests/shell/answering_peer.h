// A peer on a loopback port of its own that answers one note with a fixed
// answer and keeps the bytes it received.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <utility>

namespace shell_test {

class AnsweringPeer {
 public:
  explicit AnsweringPeer(std::string answer) : answer_(std::move(answer)) {
    socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    ::listen(socket_, 4);
    thread_ = std::thread([this] {
      const int peer = ::accept(socket_, nullptr, nullptr);
      if (peer < 0) {
        return;
      }
      char buffer[3072];
      const ssize_t got = ::recv(peer, buffer, sizeof buffer, 0);
      if (got > 0) {
        received_.assign(buffer, static_cast<std::size_t>(got));
      }
      ::send(peer, answer_.data(), answer_.size(), MSG_NOSIGNAL);
      ::close(peer);
      done_ = true;
    });
  }

  ~AnsweringPeer() {
    ::shutdown(socket_, SHUT_RDWR);
    thread_.join();
    ::close(socket_);
  }

  int Port() const { return port_; }
  bool Done() const { return done_; }
  const std::string& Received() const { return received_; }

 private:
  std::string answer_;
  int socket_ = -1;
  int port_ = 0;
  std::string received_;
  std::atomic<bool> done_{false};
  std::thread thread_;
};

}  // namespace shell_test
