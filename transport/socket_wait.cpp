// Deadline-bounded socket calls over poll, each also woken by the stop.
#include "transport/socket_wait.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

enum class Wait { Ready, TimedOut, Failed };

// Waits for events on socket until deadline; the stop counts as a failure.
Wait WaitFor(int socket, short events, Clock::time_point deadline, int stopDescriptor) {
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      return Wait::TimedOut;
    }
    pollfd fds[2] = {{socket, events, 0}, {stopDescriptor, POLLIN, 0}};
    int ready = poll(fds, 2, static_cast<int>(left.count()));
    if (ready < 0) {
      if (errno == EINTR) {
        continue;
      }
      return Wait::Failed;
    }
    if (fds[1].revents != 0) {
      return Wait::Failed;
    }
    if (fds[0].revents != 0) {
      return Wait::Ready;
    }
  }
}

// One recv that does not block; 0 means the peer closed, -1 with EAGAIN
// means nothing is there after all.
long ReadSome(int socket, char* buffer, std::size_t room) {
  long count;
  do {
    count = recv(socket, buffer, room, MSG_DONTWAIT);
  } while (count < 0 && errno == EINTR);
  return count;
}

}  // namespace

int ConnectWithin(int socket, const sockaddr_in& address, int timeoutMs, int stopDescriptor) {
  if (connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
    return 0;
  }
  if (errno != EINPROGRESS) {
    return -1;
  }
  if (WaitFor(socket, POLLOUT, Clock::now() + std::chrono::milliseconds(timeoutMs),
              stopDescriptor) != Wait::Ready) {
    return -1;
  }
  int error = 0;
  socklen_t length = sizeof error;
  if (getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
    return -1;
  }
  return 0;
}

long SendWithin(int socket, const char* data, std::size_t length, int timeoutMs,
                int stopDescriptor) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  std::size_t sent = 0;
  while (sent < length) {
    long count = send(socket, data + sent, length - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (count > 0) {
      sent += static_cast<std::size_t>(count);
      continue;
    }
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count == 0 || (errno != EAGAIN && errno != EWOULDBLOCK) ||
        WaitFor(socket, POLLOUT, deadline, stopDescriptor) != Wait::Ready) {
      break;
    }
  }
  return sent == 0 && length != 0 ? -1 : static_cast<long>(sent);
}

long ReadAnswerWithin(int socket, char* buffer, std::size_t capacity, int timeoutMs,
                      int stopDescriptor, bool* closed) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  std::size_t received = 0;
  if (closed != nullptr) {
    *closed = false;
  }
  // Each wake-up reads everything that has come, so that an answer and
  // the close right behind it cost one wait, not two.
  while (received < capacity && WaitFor(socket, POLLIN, deadline, stopDescriptor) == Wait::Ready) {
    long count = 0;
    while (received < capacity &&
           (count = ReadSome(socket, buffer + received, capacity - received)) > 0) {
      received += static_cast<std::size_t>(count);
    }
    if (count == 0 && closed != nullptr) {
      *closed = true;
    }
    if (received == capacity || count == 0) {
      break;
    }
    if (errno != EAGAIN && errno != EWOULDBLOCK) {
      return received == 0 ? -1 : static_cast<long>(received);
    }
  }
  return static_cast<long>(received);
}
