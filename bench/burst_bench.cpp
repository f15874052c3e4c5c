// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The figures of a real jotnet2 under load on loopback, each against a copy
// of its own:
//
// - a SIGTERM during a flood of 3 KB notes from 20 peers: notes answered,
//   notes logged, answered notes missing from the log, and the time from
//   the signal to the end of the process;
// - how long a sender waits for its "OK" beside 8 silent and 8 dripping
//   peers, and beside 200 idle connections;
// - the longest wait of a sender below the listener's connection cap, and
//   at the cap while 12,000 silent connections churn past it (each one the
//   listener closes to make room is opened again at once);
// - the peak memory after 10,000 notes of 3 KB from 4 peers, and from 250;
// - a 1.5 KB note every 100 ms from a well-behaved peer beside 8 peers
//   flooding 3 KB notes: how many get through, and the wait.
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/load_peers.h"
#include "tests/e2e/program_copy.h"
#include "tests/support/harness/wait.h"
#include "transport/receive_listener.h"

namespace {

using load_peers::Flood;
using load_peers::LoopbackHost;
using load_peers::SendFrom;
using program_copy::Clock;
using program_copy::ProgramCopy;

const program_copy::ProfileSettings SETTINGS = {{"MyName", "Bench"}, {"Beep", "No"}};

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Waits {
  std::vector<double> milliseconds;
  int answered = 0;

  void Print(const char* what) {
    std::sort(milliseconds.begin(), milliseconds.end());
    const double median = milliseconds.empty() ? 0 : milliseconds[milliseconds.size() / 2];
    const double longest = milliseconds.empty() ? 0 : milliseconds.back();
    std::printf("%-44s %2d of %zu answered, wait median %7.2f ms, longest %7.2f ms\n", what,
                answered, milliseconds.size(), median, longest);
  }
};

// Notes from source, one each pause, timed from connect to answer.
Waits TimedNotes(int port, in_addr_t source, int notes, std::size_t length,
                 std::chrono::milliseconds pause) {
  Waits waits;
  for (int i = 0; i < notes; ++i) {
    const auto start = Clock::now();
    const auto answer =
        SendFrom(source, port, program_copy::NoteMessage("Sender", std::string(length, 's')));
    waits.milliseconds.push_back(MillisecondsSince(start));
    waits.answered += answer && answer->rfind("OK", 0) == 0 ? 1 : 0;
    std::this_thread::sleep_for(pause);
  }
  return waits;
}

// Count of received-note entries in a note log, by note text.
std::map<std::string, int> LoggedNotes(const std::string& log) {
  std::map<std::string, int> logged;
  for (const auto& entry : program_copy::NoteLogEntries(log)) {
    const std::size_t end = entry.text.size() - 2;
    const std::size_t start = entry.text.rfind("\n\r\n", end) + 3;
    ++logged[entry.text.substr(start, end - start)];
  }
  return logged;
}

void SignalDuringAFlood() {
  ProgramCopy copy(SETTINGS);
  if (!copy.Start()) {
    std::printf("jotnet2 did not start\n");
    return;
  }
  Flood flood(copy.Port(), 20, 3000);
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  const auto signalled = Clock::now();
  copy.Signal(SIGTERM);
  const int status = copy.WaitForExit(std::chrono::seconds(60));
  const double exitMs = MillisecondsSince(signalled);
  flood.Stop();
  const auto answered = flood.AnsweredNotes();
  const auto logged = LoggedNotes(copy.NoteLog());
  int missing = 0;
  for (const std::string& note : answered) {
    missing += logged.count(note) == 0 ? 1 : 0;
  }
  std::printf("SIGTERM during a flood of 3 KB notes from 20 peers:\n");
  std::printf(
      "  %zu answered, %zu logged, %d answered but not logged; exit status %d %.0f ms "
      "after the signal\n",
      answered.size(), logged.size(), missing, status, exitMs);
}

// A connection that sends a partial note and then one byte each 100 ms.
class Dripping {
 public:
  explicit Dripping(int port) : socket_(program_copy::ConnectLoopback(port)) {
    ::send(socket_, "0003Bob0099", 11, MSG_NOSIGNAL);
  }
  ~Dripping() { ::close(socket_); }
  void Drip() { ::send(socket_, "x", 1, MSG_NOSIGNAL); }

 private:
  int socket_;
};

void WaitBesideSilentAndDrippingPeers() {
  ProgramCopy copy(SETTINGS);
  if (!copy.Start()) {
    return;
  }
  std::vector<int> silent;
  std::vector<std::unique_ptr<Dripping>> dripping;
  for (int i = 0; i < 8; ++i) {
    silent.push_back(program_copy::ConnectLoopback(copy.Port()));
    dripping.push_back(std::make_unique<Dripping>(copy.Port()));
  }
  std::atomic<bool> stop{false};
  std::thread drip([&] {
    while (!stop.load()) {
      for (auto& peer : dripping) {
        peer->Drip();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
  Waits waits = TimedNotes(copy.Port(), LoopbackHost(50), 20, 100, std::chrono::milliseconds(50));
  stop.store(true);
  drip.join();
  waits.Print("a sender beside 8 silent and 8 dripping peers");
  for (int socket : silent) {
    ::close(socket);
  }
}

void WaitBesideIdleConnections() {
  ProgramCopy copy(SETTINGS);
  if (!copy.Start()) {
    return;
  }
  std::vector<int> idle;
  for (int i = 0; i < 200; ++i) {
    idle.push_back(program_copy::ConnectLoopback(copy.Port()));
  }
  Waits waits = TimedNotes(copy.Port(), LoopbackHost(50), 20, 100, std::chrono::milliseconds(50));
  waits.Print("a sender beside 200 idle connections");
  for (int socket : idle) {
    ::close(socket);
  }
}

// Silent connections kept open: each one the program closes is opened
// again at once, until stopped.
class Churn {
 public:
  Churn(int port, std::size_t connections) : port_(port), sockets_(connections, -1) {
    thread_ = std::thread([this] { Run(); });
  }
  ~Churn() {
    stop_.store(true);
    thread_.join();
    for (int socket : sockets_) {
      if (socket >= 0) {
        ::close(socket);
      }
    }
  }
  // Whether every connection has been opened once.
  bool AllOpened() const { return allOpened_.load(); }
  long Reopened() const { return reopened_.load(); }

 private:
  void Run() {
    std::vector<pollfd> watched(sockets_.size());
    while (!stop_.load()) {
      bool all = true;
      for (std::size_t index = 0; index < sockets_.size() && !stop_.load(); ++index) {
        if (sockets_[index] < 0) {
          sockets_[index] = program_copy::ConnectLoopback(port_);
          reopened_ += allOpened_.load() ? 1 : 0;
        }
        all = all && sockets_[index] >= 0;
        watched[index] = {sockets_[index], POLLIN, 0};
      }
      allOpened_.store(allOpened_.load() || all);
      ::poll(watched.data(), watched.size(), 10);
      for (std::size_t index = 0; index < sockets_.size(); ++index) {
        if (sockets_[index] >= 0 && watched[index].revents != 0) {
          ::close(sockets_[index]);
          sockets_[index] = -1;
        }
      }
    }
  }

  int port_;
  std::vector<int> sockets_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> allOpened_{false};
  std::atomic<long> reopened_{0};
  std::thread thread_;
};

void WaitAtTheConnectionCap() {
  constexpr std::size_t CHURNING = 12000;
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, CHURNING + 1024);
  if (setrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur < CHURNING + 1024) {
    std::printf("not enough descriptors for %zu connections\n", CHURNING);
    return;
  }
  ProgramCopy copy(SETTINGS);
  if (!copy.Start()) {
    return;
  }
  const std::size_t below = LISTENER_CONNECTIONS_AT_ONCE / 2;
  {
    Churn idle(copy.Port(), below);
    test_harness::WaitUntil([&] { return idle.AllOpened(); });
    Waits waits = TimedNotes(copy.Port(), LoopbackHost(50), 40, 100, std::chrono::milliseconds(25));
    waits.Print("a sender below the connection cap");
  }
  Churn churn(copy.Port(), CHURNING);
  test_harness::WaitUntil([&] { return churn.AllOpened(); }, std::chrono::seconds(60));
  Waits waits = TimedNotes(copy.Port(), LoopbackHost(50), 40, 100, std::chrono::milliseconds(25));
  waits.Print("a sender at the cap, 12,000 churning");
  std::printf("  (%ld connections opened again meanwhile)\n", churn.Reopened());
  copy.Signal(SIGTERM);
  copy.WaitForExit();
}

void MemoryAfter10000Notes(int peerCount) {
  ProgramCopy copy(SETTINGS);
  if (!copy.Start()) {
    return;
  }
  std::atomic<int> sent{0};
  std::atomic<int> answered{0};
  std::vector<std::thread> peers;
  for (int peer = 0; peer < peerCount; ++peer) {
    peers.emplace_back([&, peer] {
      const std::string message = program_copy::NoteMessage("Peer", std::string(3000, 'x'));
      while (sent.fetch_add(1) < 10000) {
        const auto answer = SendFrom(LoopbackHost(2 + peer), copy.Port(), message);
        answered += answer && answer->rfind("OK", 0) == 0 ? 1 : 0;
      }
    });
  }
  for (std::thread& peer : peers) {
    peer.join();
  }
  // The windows of the notes answered last are made after the last answer.
  std::this_thread::sleep_for(std::chrono::seconds(3));
  std::printf("10,000 notes of 3 KB from %d peers: %d answered, peak memory %s, now %s\n",
              peerCount, answered.load(), copy.Status("VmHWM").c_str(),
              copy.Status("VmRSS").c_str());
  copy.Signal(SIGTERM);
  copy.WaitForExit();
}

void WellBehavedPeerBesideFlooders() {
  ProgramCopy copy(SETTINGS);
  if (!copy.Start()) {
    return;
  }
  Flood flood(copy.Port(), 8, 3000);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Waits waits = TimedNotes(copy.Port(), LoopbackHost(10), 30, 1500, std::chrono::milliseconds(100));
  flood.Stop();
  waits.Print("1.5 KB notes beside 8 peers flooding 3 KB notes");
  std::printf("  (the flooders had %d notes answered)\n", flood.Answered());
  copy.Signal(SIGTERM);
  copy.WaitForExit();
}

}  // namespace

// burst_bench [memory]: every figure, or the peak memory figures alone.
int main(int argc, char** argv) {
  const bool memoryOnly = argc > 1 && std::string(argv[1]) == "memory";
  if (!memoryOnly) {
    SignalDuringAFlood();
    WaitBesideSilentAndDrippingPeers();
    WaitBesideIdleConnections();
    WaitAtTheConnectionCap();
  }
  MemoryAfter10000Notes(4);
  MemoryAfter10000Notes(250);
  if (!memoryOnly) {
    WellBehavedPeerBesideFlooders();
  }
  return 0;
}
