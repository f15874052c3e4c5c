// A burst of notes from several concurrent peers against a real jotnet2 on
// loopback: every note answered "OK" must show up in the note log and as a
// window (the received-note window's per-note debug line), and the copy must
// keep answering throughout. Its answer rate is printed beside that of a
// minimal listener that only answers.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/program_copy.h"

namespace {

using program_copy::Clock;
using program_copy::CountOccurrences;
using program_copy::ProgramCopy;

constexpr int PEERS = 4;
constexpr int NOTES_PER_PEER = 250;
constexpr int NOTES = PEERS * NOTES_PER_PEER;

struct BurstResult {
  int answered = 0;  // Answers that began with "OK".
  int refused = 0;   // Connections that could not be made.
  double seconds = 0;
};

std::string BurstNote(int peer, int index) {
  return "burst note " + std::to_string(peer) + "-" + std::to_string(index) + ".";
}

BurstResult RunBurst(int port) {
  std::atomic<int> answered{0};
  std::atomic<int> refused{0};
  const auto start = Clock::now();
  std::vector<std::thread> peers;
  for (int peer = 0; peer < PEERS; ++peer) {
    peers.emplace_back([&, peer] {
      const std::string name = "Peer" + std::to_string(peer);
      for (int i = 0; i < NOTES_PER_PEER; ++i) {
        const auto answer =
            program_copy::SendNote(port, program_copy::NoteMessage(name, BurstNote(peer, i)));
        if (!answer) {
          ++refused;
        } else if (answer->rfind("OK", 0) == 0) {
          ++answered;
        }
      }
    });
  }
  for (std::thread& peer : peers) {
    peer.join();
  }
  BurstResult result;
  result.answered = answered;
  result.refused = refused;
  result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return result;
}

// The least a listener can do: accept, read once, answer, close; one
// connection at a time, as the program's listener works.
class ReferenceListener {
 public:
  ReferenceListener() {
    socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    ::listen(socket_, 128);
    thread_ = std::thread([this] { Serve(); });
  }

  ~ReferenceListener() {
    ::shutdown(socket_, SHUT_RDWR);
    thread_.join();
    ::close(socket_);
  }

  int Port() const { return port_; }

 private:
  void Serve() {
    while (true) {
      const int peer = ::accept(socket_, nullptr, nullptr);
      if (peer < 0) {
        return;
      }
      char buffer[3072];
      if (::recv(peer, buffer, sizeof buffer, 0) >= 0) {
        ::send(peer, "OK\r\n", 4, MSG_NOSIGNAL);
      }
      ::close(peer);
    }
  }

  int socket_ = -1;
  int port_ = 0;
  std::thread thread_;
};

void PrintRate(const char* who, const BurstResult& result) {
  std::printf("%-22s %5d of %d answered OK, %d refused, %.2f s, %.0f notes/s\n", who,
              result.answered, NOTES, result.refused, result.seconds,
              result.answered / result.seconds);
}

}  // namespace

int main() {
  ProgramCopy copy(program_copy::ProfileSettings{{"MyName", "Bench"}, {"DebugLog", "Yes"}});
  if (!copy.Start()) {
    std::fprintf(stderr, "jotnet2 did not start (JOTNET_BINARY_DIR points at the build?)\n");
    return 1;
  }
  const BurstResult program = RunBurst(copy.Port());

  // Every answered note must reach the note log and a window; give the
  // window thread time to work through what is queued.
  const auto logged = [&] {
    return CountOccurrences(copy.NoteLog(), "<<<--- Received Jotnet !\r\n");
  };
  const auto shown = [&] { return CountOccurrences(copy.DebugLog(), "RC from DosSubFreeMem = 0"); };
  const auto drainStart = Clock::now();
  program_copy::WaitFor([&] { return logged() >= program.answered && shown() >= program.answered; },
                        std::chrono::minutes(5));
  const double drainSeconds = std::chrono::duration<double>(Clock::now() - drainStart).count();
  const std::string log = copy.NoteLog();
  int missing = 0;
  for (int peer = 0; peer < PEERS; ++peer) {
    for (int i = 0; i < NOTES_PER_PEER; ++i) {
      if (log.find(BurstNote(peer, i) + "\r\n") == std::string::npos) {
        ++missing;
      }
    }
  }
  copy.Signal(SIGTERM);
  const int status = copy.WaitForExit();

  BurstResult reference;
  {
    ReferenceListener listener;
    reference = RunBurst(listener.Port());
  }

  std::printf("burst of %d notes from %d concurrent peers on loopback\n", NOTES, PEERS);
  PrintRate("jotnet2", program);
  PrintRate("reference listener", reference);
  std::printf("note log entries %d, note windows %d, notes missing from the log %d\n", logged(),
              shown(), missing);
  std::printf("all windows and log entries done %.2f s after the last answer\n", drainSeconds);
  std::printf("exit status after SIGTERM %d\n", status);
  const bool sound = program.answered == NOTES && missing == 0 && logged() == NOTES &&
                     shown() == NOTES && status == 0;
  std::printf("%s\n", sound ? "nothing lost" : "NOTES LOST OR PROGRAM FAILED");
  return sound ? 0 : 1;
}
