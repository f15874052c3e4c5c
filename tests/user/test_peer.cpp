// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The test's peer and sender over plain sockets.
#include "tests/user/test_peer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "transport/wire.h"

namespace user_test {

namespace {

// Plays both ends of a note exchange over IPv4 TCP. A peer's thread waits in Serve for a
// connection or a stop byte, and Take reads one message, records it and then answers or holds the
// connection, so connections are served one at a time. The message list is shared with the test's
// thread under a lock, while the answer mode and connection count are atomics.
constexpr int READ_DEADLINE_MS = 5000;

sockaddr_in AddressOf(const char* dotted, int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = inet_addr(dotted);
  return address;
}

// Reads a note message until it is whole, the sender closes or the
// deadline passes.
std::string ReadMessage(int connection) {
  std::string message;
  char buffer[4096];
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(READ_DEADLINE_MS);
  while (!NoteMessageComplete(message) && std::chrono::steady_clock::now() < end) {
    // Waiting in slices of 100 ms lets the loop look at the deadline again while the sender is
    // silent: a check at 4950 ms can still wait until about 5050 ms.
    pollfd wait{connection, POLLIN, 0};
    if (poll(&wait, 1, 100) <= 0) {
      continue;
    }
    const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
    if (got <= 0) {
      break;
    }
    message.append(buffer, static_cast<std::size_t>(got));
  }
  // May be partial or empty, and Take records it all the same.
  return message;
}

}  // namespace

int ListeningSocket(const char* address, int port) {
  const int listening = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int on = 1;
  // Lets a port be bound again while old connections on it linger in TIME_WAIT.
  setsockopt(listening, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in where = AddressOf(address, port);
  if (listening < 0 || bind(listening, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0 ||
      listen(listening, 16) != 0) {
    if (listening >= 0) {
      close(listening);
    }
    return -1;
  }
  return listening;
}

int BoundPort(int socket) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  if (::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return 0;
  }
  return ntohs(address.sin_port);
}

std::optional<std::string> ExchangeNote(const char* address, int port, const std::string& message) {
  const int connection = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in where = AddressOf(address, port);
  if (connection < 0 ||
      connect(connection, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0) {
    if (connection >= 0) {
      close(connection);
    }
    return std::nullopt;
  }
  send(connection, message.data(), message.size(), MSG_NOSIGNAL);
  std::string answer;
  char buffer[4096];
  ssize_t got;
  // Only the receiver's close or an error ends this loop, as no deadline applies here.
  while ((got = recv(connection, buffer, sizeof buffer, 0)) > 0) {
    answer.append(buffer, static_cast<std::size_t>(got));
  }
  close(connection);
  return answer;
}

TestPeer::TestPeer(int listening, Answer answer) : listening_(listening), answer_(answer) {
  if (pipe2(stop_, O_CLOEXEC) != 0) {
    stop_[0] = stop_[1] = -1;
  }
  server_ = std::thread([this] { Serve(); });
}

// The byte wakes Serve out of its poll, and join then waits out a message still being read. The
// held connections need no lock, because only the server thread touches them before the join.
TestPeer::~TestPeer() {
  if (stop_[1] >= 0) {
    const char stop = 1;
    const ssize_t written = write(stop_[1], &stop, 1);
    static_cast<void>(written);
  }
  server_.join();
  for (int connection : heldOpen_) {
    close(connection);
  }
  for (int descriptor : {listening_, stop_[0], stop_[1]}) {
    if (descriptor >= 0) {
      close(descriptor);
    }
  }
}

std::vector<std::string> TestPeer::Messages() const {
  std::lock_guard<std::mutex> guard(lock_);
  return messages_;
}

void TestPeer::Serve() {
  for (;;) {
    pollfd waits[2] = {{listening_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
    if (poll(waits, 2, -1) < 0) {
      continue;
    }
    // Looked at before accepting, so a stop wins over a connection that is ready too.
    if (waits[1].revents != 0) {
      return;
    }
    const int connection = accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection >= 0) {
      ++connections_;
      Take(connection);
    }
  }
}

void TestPeer::Take(int connection) {
  // Read before taking the lock, so a slow sender does not block Messages(). Recording comes
  // before the answer: a sender that has its OK finds its message already listed.
  const std::string message = ReadMessage(connection);
  {
    std::lock_guard<std::mutex> guard(lock_);
    messages_.push_back(message);
  }
  if (answer_.load() == Answer::Never) {
    // Held open without a word until the peer goes.
    heldOpen_.push_back(connection);
    return;
  }
  static const char OK[] = "OK\r\n";
  // The array is 5 bytes with its terminating null, so 4 are sent.
  send(connection, OK, sizeof OK - 1, MSG_NOSIGNAL);
  close(connection);
}

}  // namespace user_test
