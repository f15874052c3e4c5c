// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Load on the receive listener, and the cost of the send path.
//
// Four clients, then many (32) at once, send one note per connection for a
// fixed time, by turns to the real listener and to a minimal listener
// (accept, one read, "OK\r\n", close, one connection after another, with
// the same backlog as the real one); the two answer rates and their ratio
// are printed, with the count of notes the real listener handed over. Then one
// note at a time goes from QueueNote to ST_SENT, taking turns with a raw
// connect/send/recv of the same bytes to the same listener, so that both
// meet the machine in the same state. The raw exchange reads the answer
// once, as the send worker does, so that neither waits for the close.
// Loopback only; a few seconds in all.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "bench/figures.h"
#include "platform/dos/doscalls.h"
#include "settings/settings.h"
#include "tests/support/loopback.h"
#include "transport/answered_notes.h"
#include "transport/note_record.h"
#include "transport/post.h"
#include "transport/status.h"
#include "transport/transport.h"
#include "transport/transport_object.h"
#include "transport/user_messages.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr HWND BENCH_WINDOW = 1;
constexpr int FEW_CLIENTS = 4;
constexpr int MANY_CLIENTS = 32;
constexpr auto LOAD_TIME = std::chrono::milliseconds(400);
// The two listeners take turns, so that a change in the machine's load
// falls on both alike.
constexpr int ROUNDS = 6;
constexpr int LATENCY_NOTES = 50;
constexpr auto LATENCY_PAUSE = std::chrono::milliseconds(50);
const char NOTE_MESSAGE[] = "0003Bob0002Hi";

std::atomic<long> HandedOver{0};

// The moment of the last ST_SENT, and its count; the measuring thread
// sleeps on the condition until the worker posts it.
std::mutex SentLock;
std::condition_variable SentPosted;
long SentCount = 0;
Clock::time_point LastSent;

// A note is given straight back to the transport that posted it, as the
// queue gives back a note whose window has gone.
BOOL CountingSink(HWND, ULONG msg, MPARAM mp1, MPARAM mp2, PostedRecordRelease release) {
  if (msg == UM_NOTE_RECEIVED) {
    HandedOver.fetch_add(1);
    release.release(release.owner, mp1, mp2);
  } else if (msg == UM_TRANSPORT_STATUS && LONGFROMMP(mp1) == ST_SENT) {
    Clock::time_point now = Clock::now();
    {
      std::lock_guard<std::mutex> guard(SentLock);
      LastSent = now;
      ++SentCount;
    }
    SentPosted.notify_one();
  }
  return 1;
}

// Microseconds from QueueNote to the worker's ST_SENT for one note.
double QueuedNoteMicroseconds(Transport& transport, int port) {
  std::unique_lock<std::mutex> guard(SentLock);
  long before = SentCount;
  guard.unlock();
  Clock::time_point start = Clock::now();
  QueueNote(transport, BENCH_WINDOW, static_cast<ULONG>(port), "127.0.0.1", "Hi");
  guard.lock();
  SentPosted.wait(guard, [&] { return SentCount != before; });
  return std::chrono::duration<double, std::micro>(LastSent - start).count();
}

// The source address of the next note: each from another address of
// 127.1.0.0/16 in turn, since the listener holds every address to a rate
// of notes a second far below what this load sends, and what is measured
// is how fast it answers, not how it holds one address back.
sockaddr_in NextSourceAddress() {
  static std::atomic<unsigned> next{0};
  const unsigned host = 1 + next.fetch_add(1) % 65534;
  sockaddr_in source{};
  source.sin_family = AF_INET;
  source.sin_addr.s_addr = htonl((127u << 24) | (1u << 16) | host);
  return source;
}

// One note over one connection; true when the answer began with "OK".
bool SendOneNote(int port) {
  int connection = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = LoopbackSocketAddress(port);
  const sockaddr_in source = NextSourceAddress();
  bool answered = false;
  if (bind(connection, reinterpret_cast<const sockaddr*>(&source), sizeof source) == 0 &&
      connect(connection, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      send(connection, NOTE_MESSAGE, sizeof NOTE_MESSAGE - 1, MSG_NOSIGNAL) ==
          static_cast<ssize_t>(sizeof NOTE_MESSAGE - 1)) {
    char answer[4096];
    std::size_t received = 0;
    for (ssize_t count;
         (count = recv(connection, answer + received, sizeof answer - received, 0)) > 0;) {
      received += static_cast<std::size_t>(count);
    }
    answered = received >= 2 && answer[0] == 'O' && answer[1] == 'K';
  }
  close(connection);
  return answered;
}

// One note over one connection, its answer read once as the send worker
// reads it; the connection is closed without waiting for the peer's close.
void ExchangeOnce(int port) {
  int connection = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = LoopbackSocketAddress(port);
  if (connect(connection, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      send(connection, NOTE_MESSAGE, sizeof NOTE_MESSAGE - 1, MSG_NOSIGNAL) ==
          static_cast<ssize_t>(sizeof NOTE_MESSAGE - 1)) {
    char answer[4096];
    static_cast<void>(recv(connection, answer, sizeof answer, 0));
  }
  close(connection);
}

// Answers per second of clients hammering port for LOAD_TIME.
double AnswerRate(int port, int clientCount, long* answeredTotal) {
  std::atomic<long> answered{0};
  std::vector<std::thread> clients;
  Clock::time_point start = Clock::now();
  for (int client = 0; client < clientCount; ++client) {
    clients.emplace_back([&] {
      while (Clock::now() - start < LOAD_TIME) {
        answered += SendOneNote(port);
      }
    });
  }
  for (std::thread& client : clients) {
    client.join();
  }
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  *answeredTotal = answered.load();
  return static_cast<double>(answered.load()) / seconds;
}

// The minimal listener of the same shape: blocking accepts one after
// another, until the listening socket is shut down.
void ReferenceListener(int listening) {
  for (;;) {
    int connection = accept(listening, nullptr, nullptr);
    if (connection < 0) {
      if (errno == EINTR || errno == ECONNABORTED) {
        continue;
      }
      return;  // Shut down (EINVAL), or no descriptor left.
    }
    char buffer[3072];
    if (recv(connection, buffer, sizeof buffer, 0) >= 0) {
      send(connection, "OK\r\n", 4, MSG_NOSIGNAL);
    }
    close(connection);
  }
}

bool WaitForListener(int port) {
  for (int attempt = 0; attempt < 1000; ++attempt) {
    int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = LoopbackSocketAddress(port);
    bool up = connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(probe);
    if (up) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

}  // namespace

int main() {
  SetSettingValue(SET_MY_NAME, "Bob");
  Transport transport(CountingSink);
  const ReservedPort reserved;
  const int port = reserved.Number();
  ListenPort.store(port);
  if (transport.SockInit(static_cast<ULONG>(port), BENCH_WINDOW) != NO_ERROR ||
      !WaitForListener(port)) {
    std::fprintf(stderr, "listener did not start on port %d\n", port);
    return 1;
  }
  // The readiness probe was a (empty) note too.
  while (HandedOver.load() == 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  HandedOver.store(0);

  const ReservedPort referenceReserved;
  const int referencePort = referenceReserved.Number();
  int listening = socket(AF_INET, SOCK_STREAM, 0);
  int reuse = 1;
  setsockopt(listening, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
  sockaddr_in address = LoopbackSocketAddress(referencePort);
  bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address);
  listen(listening, SOMAXCONN);
  std::thread reference(ReferenceListener, listening);

  for (int clients : {FEW_CLIENTS, MANY_CLIENTS}) {
    HandedOver.store(0);
    long listenerAnswered = 0;
    long referenceAnswered = 0;
    double listenerRate = 0;
    double referenceRate = 0;
    for (int round = 0; round < ROUNDS; ++round) {
      long answered = 0;
      listenerRate += AnswerRate(port, clients, &answered) / ROUNDS;
      listenerAnswered += answered;
      referenceRate += AnswerRate(referencePort, clients, &answered) / ROUNDS;
      referenceAnswered += answered;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    long handedOver = HandedOver.load();
    std::printf("%d concurrent clients\n", clients);
    std::printf("listener:  %8.0f answers/s (%ld answered, %ld handed over)\n", listenerRate,
                listenerAnswered, handedOver);
    std::printf("reference: %8.0f answers/s (%ld answered)\n", referenceRate, referenceAnswered);
    std::printf("ratio:     %8.2f (goal 0.90 or better)\n", listenerRate / referenceRate);
    std::printf("handed over every answered note: %s\n",
                handedOver == listenerAnswered ? "yes" : "NO");
  }
  // A listening socket shut down wakes the accept that waits on it.
  shutdown(listening, SHUT_RDWR);
  reference.join();
  close(listening);

  std::vector<double> queued;
  std::vector<double> raw;
  for (int note = 0; note < LATENCY_NOTES; ++note) {
    // Both notes come from 127.0.0.1: paced within the rate the listener
    // holds an address to, each after the same pause, which the times
    // measured do not include.
    std::this_thread::sleep_for(LATENCY_PAUSE);
    queued.push_back(QueuedNoteMicroseconds(transport, port));
    std::this_thread::sleep_for(LATENCY_PAUSE);
    Clock::time_point start = Clock::now();
    ExchangeOnce(port);
    raw.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  std::printf("QueueNote to ST_SENT: %8.0f us median of %d\n", Median(queued), LATENCY_NOTES);
  std::printf("raw connect/send/recv once: %8.0f us median of %d\n", Median(raw), LATENCY_NOTES);
  std::printf("send path ratio: %13.2f (goal 1.50 or less)\n", Median(queued) / Median(raw));

  transport.Stop();
  return 0;
}
