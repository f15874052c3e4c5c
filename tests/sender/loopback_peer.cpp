// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The sender tests' recipient.
#include "tests/sender/loopback_peer.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/support/loopback.h"
#include "transport/wire.h"

namespace {

// Bounds how long an idle serving thread takes to notice that it should stop.
constexpr int POLL_STEP_MS = 50;
// Applies to each wait for more bytes, not to the message as a whole.
constexpr int READ_DEADLINE_MS = 10000;

}  // namespace

// Binding to port 0 lets the system choose a free port, which getsockname then reports. The thread
// starts last, when the socket it uses is ready.
LoopbackPeer::LoopbackPeer(std::vector<std::string> answers) : answers_(std::move(answers)) {
  socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = LoopbackSocketAddress(0);
  socklen_t length = sizeof address;
  if (::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(socket_, 16) != 0 ||
      ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(socket_);
    // Listening() reports failure by this value, and the destructor then does not close the socket
    // again.
    socket_ = -1;
    return;
  }
  port_ = ntohs(address.sin_port);
  if (!answers_.empty()) {
    thread_ = std::thread(&LoopbackPeer::Serve, this);
  }
}

// The thread is joined before the socket is closed, because it polls and accepts on that
// descriptor until it ends.
LoopbackPeer::~LoopbackPeer() {
  stopping_.store(true);
  if (thread_.joinable()) {
    thread_.join();
  }
  if (socket_ >= 0) {
    ::close(socket_);
  }
}

std::vector<std::string> LoopbackPeer::Received() const {
  std::lock_guard guard(lock_);
  return received_;
}

bool LoopbackPeer::ConnectionWaiting() const {
  pollfd waiting = {socket_, POLLIN, 0};
  return ::poll(&waiting, 1, 0) == 1;
}

void LoopbackPeer::Serve() {
  // One connection is served per answer, in turn; after the last answer the thread ends and later
  // connections stay in the backlog.
  for (const std::string& answer : answers_) {
    pollfd waiting = {socket_, POLLIN, 0};
    while (!stopping_.load() && ::poll(&waiting, 1, POLL_STEP_MS) != 1) {
    }
    if (stopping_.load()) {
      return;
    }
    const int connection = ::accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) {
      return;
    }
    // Counted before the message is read, so Accepted() can run ahead of Received().
    accepted_.fetch_add(1);
    ServeOne(connection, answer);
  }
}

// Reads the note message whole (or to the sender's close), then answers.
void LoopbackPeer::ServeOne(int connection, const std::string& answer) {
  std::string message;
  char buffer[4096];
  while (!NoteMessageComplete(message)) {
    pollfd ready = {connection, POLLIN, 0};
    if (::poll(&ready, 1, READ_DEADLINE_MS) != 1) {
      break;
    }
    const ssize_t count = ::recv(connection, buffer, sizeof buffer, 0);
    if (count <= 0) {
      break;
    }
    message.append(buffer, static_cast<std::size_t>(count));
  }
  {
    // Stored before the answer goes out, so a test that has seen the answer also finds the
    // message, even one cut short.
    std::lock_guard guard(lock_);
    received_.push_back(message);
  }
  if (!answer.empty()) {
    ::send(connection, answer.data(), answer.size(), MSG_NOSIGNAL);
  }
  ::close(connection);
}
