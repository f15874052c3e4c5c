// The recording sink, waits, ports and raw peers of the transport tests.
#include "tests/transport/transport_fixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

#include "settings/settings.h"
#include "transport/answered_notes.h"
#include "transport/post.h"
#include "transport/reverse_lookup.h"
#include "transport/status.h"
#include "transport/transport.h"
#include "transport/transport_deadlines.h"
#include "transport/user_messages.h"
#include "transport/wire.h"

namespace {

// Stands in for the windows and the remote peers of the transport tests. Record takes the place of
// the real poster and files posts under SinkLock, as transport threads write while the test reads;
// PostSink filters copies of that list. The receivers and RawPeer are plain loopback sockets that
// can stall, drip or answer in pieces. TransportTest ties them together: SetUp resets settings,
// sink and deadlines and reserves a port, the start helpers claim slots and wait until the threads
// report ready, and TearDown stops the threads before it frees the records left in the sink.
std::mutex SinkLock;
std::vector<PostedMessage> SinkPosted;
int SinkAttempts = 0;

// Refused tries count too. The release callback is not used, so note records posted here stay
// allocated until a test or TearDown frees them.
BOOL Record(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, PostedRecordRelease) {
  std::lock_guard<std::mutex> guard(SinkLock);
  ++SinkAttempts;
  if (hwnd == GONE_WINDOW) {
    return 0;
  }
  SinkPosted.push_back(PostedMessage{hwnd, msg, mp1, mp2});
  return 1;
}

}  // namespace

TestTransport::TestTransport() : transport_(Record) {}

TestTransport::~TestTransport() {
  transport_.Stop();
}

void PostSink::Reset() {
  std::lock_guard<std::mutex> guard(SinkLock);
  SinkPosted.clear();
  SinkAttempts = 0;
}

// Hands out a copy so callers can loop without the lock. Statuses and Records go through here and
// must not hold SinkLock themselves, as std::mutex is not recursive.
std::vector<PostedMessage> PostSink::Posted() {
  std::lock_guard<std::mutex> guard(SinkLock);
  return SinkPosted;
}

std::vector<std::pair<ULONG, ULONG>> PostSink::Statuses(HWND hwnd) {
  std::vector<std::pair<ULONG, ULONG>> statuses;
  for (const PostedMessage& posted : Posted()) {
    if (posted.hwnd == hwnd && posted.msg == UM_TRANSPORT_STATUS) {
      statuses.emplace_back(LONGFROMMP(posted.mp1), LONGFROMMP(posted.mp2));
    }
  }
  return statuses;
}

// The pointers are the posted ones, not copies: after a SubHeapFree they dangle, though the sink
// lists them until Reset.
std::vector<NoteRecord*> PostSink::Records(ULONG msg) {
  std::vector<NoteRecord*> records;
  for (const PostedMessage& posted : Posted()) {
    if (posted.msg == msg) {
      records.push_back(static_cast<NoteRecord*>(PVOIDFROMMP(posted.mp1)));
    }
  }
  return records;
}

int PostSink::Attempts() {
  std::lock_guard<std::mutex> guard(SinkLock);
  return SinkAttempts;
}

bool HasStatus(HWND hwnd, ULONG code) {
  for (const auto& status : PostSink::Statuses(hwnd)) {
    if (status.first == code) {
      return true;
    }
  }
  return false;
}

bool HasStatus(HWND hwnd, ULONG code, ULONG value) {
  for (const auto& status : PostSink::Statuses(hwnd)) {
    if (status.first == code && status.second == value) {
      return true;
    }
  }
  return false;
}

ULONG LoopbackAddress() {
  return htonl(INADDR_LOOPBACK);
}

namespace {

// A socket listening on 127.0.0.1:port (0: a port of the system's choice)
// and the port it got, or -1. SO_REUSEADDR lets it take over a port a
// ReservedPort holds.
int ListenOnLoopback(int port, int* got) {
  const int listening = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int reuse = 1;
  setsockopt(listening, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
  sockaddr_in address = LoopbackSocketAddress(port);
  socklen_t length = sizeof address;
  // getsockname comes last because with port 0 the system picks the number only at bind. On
  // failure got is left untouched.
  if (bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listening, 5) != 0 ||
      getsockname(listening, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(listening);
    return -1;
  }
  *got = ntohs(address.sin_port);
  return listening;
}

}  // namespace

// Nothing here accepts: connections complete in the backlog, and what they send stays unanswered.
SilentReceiver::SilentReceiver(int port) {
  socket_ = ListenOnLoopback(port, &port_);
}

SilentReceiver::~SilentReceiver() {
  if (socket_ >= 0) {
    close(socket_);
  }
}

ScriptedReceiver::ScriptedReceiver(std::vector<std::string> answer) {
  socket_ = ListenOnLoopback(0, &port_);
  if (socket_ < 0) {
    return;
  }
  thread_ = std::thread(&ScriptedReceiver::Serve, this, std::move(answer));
}

// Joins before closing, since Serve may still poll or accept on socket_. If nobody connects, that
// takes up to 10 seconds.
ScriptedReceiver::~ScriptedReceiver() {
  if (thread_.joinable()) {
    thread_.join();
  }
  if (socket_ >= 0) {
    close(socket_);
  }
}

// Joining makes received_ readable without a lock; a second call finds nothing to join and returns
// the same text.
std::string ScriptedReceiver::Received() {
  if (thread_.joinable()) {
    thread_.join();
  }
  return received_;
}

void ScriptedReceiver::Serve(std::vector<std::string> answer) {
  pollfd waiting = {socket_, POLLIN, 0};
  if (poll(&waiting, 1, 10000) <= 0) {
    return;
  }
  int connection = accept(socket_, nullptr, nullptr);
  char buffer[4096];
  while (!NoteMessageComplete(received_)) {
    pollfd ready = {connection, POLLIN, 0};
    if (poll(&ready, 1, 10000) <= 0) {
      break;
    }
    ssize_t count = recv(connection, buffer, sizeof buffer, 0);
    if (count <= 0) {
      break;
    }
    received_.append(buffer, static_cast<std::size_t>(count));
  }
  // Sent even if the message stayed incomplete. The pause makes it likely that pieces arrive in
  // separate reads, and the close afterwards marks the end of the answer.
  for (const std::string& piece : answer) {
    send(connection, piece.data(), piece.size(), MSG_NOSIGNAL);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  close(connection);
}

ULONG LoopbackHost(int host) {
  return htonl((127u << 24) | static_cast<unsigned>(host));
}

RawPeer::RawPeer(int port, ULONG source) {
  socket_ = socket(AF_INET, SOCK_STREAM, 0);
  bool bound = true;
  if (source != 0) {
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = source;
    bound = bind(socket_, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0;
  }
  sockaddr_in address = LoopbackSocketAddress(port);
  if (!bound || connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(socket_);
    socket_ = -1;
  }
}

bool RawPeer::StillWaiting() const {
  pollfd ready = {socket_, POLLIN, 0};
  // A closed connection polls as readable too, so 0 means that neither an answer nor a close has
  // come.
  return socket_ >= 0 && poll(&ready, 1, 0) == 0;
}

RawPeer::~RawPeer() {
  if (socket_ >= 0) {
    close(socket_);
  }
}

void RawPeer::Send(const std::string& bytes) {
  ASSERT_EQ(send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL),
            static_cast<ssize_t>(bytes.size()));
}

int RawPeer::DripUntilAnswered(char byte) {
  int sent = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd ready = {socket_, POLLIN, 0};
    // The wait also paces the loop: about one byte every 100 ms, so some 100 in the 10 seconds,
    // unless the peer answers or closes earlier.
    if (poll(&ready, 1, 100) != 0) {
      break;
    }
    if (send(socket_, &byte, 1, MSG_NOSIGNAL) != 1) {
      break;
    }
    ++sent;
  }
  return sent;
}

void RawPeer::CloseWriting() {
  shutdown(socket_, SHUT_WR);
}

// Returns what has come when the peer closes, the connection fails or 10 seconds pass; the caller
// can't tell these apart.
std::string RawPeer::ReadToClose() {
  std::string received;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd ready = {socket_, POLLIN, 0};
    if (poll(&ready, 1, 100) <= 0) {
      continue;
    }
    char buffer[4096];
    ssize_t count = recv(socket_, buffer, sizeof buffer, 0);
    if (count <= 0) {
      break;
    }
    received.append(buffer, static_cast<std::size_t>(count));
  }
  return received;
}

void TransportTest::SetUp() {
  ClearAllSettings();
  SetSettingValue(SET_MY_NAME, "Bob");
  SetVersionText("OS/2 1.12");
  PostSink::Reset();
  TransportDeadlines deadlines;
  deadlines.listenerIdleMs = 300;
  deadlines.listenerTotalMs = 1000;
  deadlines.connectMs = 2000;
  deadlines.answerMs = 2000;
  transport_->SetDeadlines(deadlines);
  ReserveListenPort();
}

void TransportTest::ReserveListenPort() {
  // The new reservation is made before the old one is released, so a retry does not simply get the
  // old port back.
  reservedPort_ = std::make_unique<ReservedPort>();
  port_ = reservedPort_->Number();
  ListenPort.store(port_);
}

void TransportTest::TearDown() {
  transport_->Stop();
  for (ULONG msg : {UM_NOTE_RECEIVED, UM_AUTOREPLY_RECEIVED}) {
    for (NoteRecord* record : PostSink::Records(msg)) {
      EXPECT_EQ(transport_->FreeBlock(record->self, record->size), NO_ERROR);
    }
  }
  PostSink::Reset();
  ClearAllSettings();
}

void TransportTest::SetDeadline(int TransportDeadlines::*deadline, int milliseconds) {
  TransportDeadlines deadlines = transport_->Deadlines();
  deadlines.*deadline = milliseconds;
  transport_->SetDeadlines(deadlines);
}

void TransportTest::StartTransport(int extraThreads) {
  // A port the test holds cannot be taken by another, so a bind failure
  // is not expected; should one happen all the same, a fresh port is tried.
  constexpr int ATTEMPTS = 3;
  for (int attempt = 1;; ++attempt) {
    std::size_t earlier = PostSink::Statuses(MAIN_WINDOW).size();
    ASSERT_EQ(transport_->SockInit(static_cast<ULONG>(port_), MAIN_WINDOW), NO_ERROR);
    for (int thread = 1; thread <= extraThreads; ++thread) {
      ASSERT_EQ(transport_->SockInit(static_cast<ULONG>(thread), MAIN_WINDOW), NO_ERROR);
    }
    const test_harness::WaitResult ready = WaitForReady(earlier, extraThreads + 2);
    if (ready) {
      return;
    }
    if (attempt == ATTEMPTS || ready.seen.rfind("bind failed", 0) != 0) {
      FAIL() << "the transport on port " << port_ << " did not become ready: " << ready.seen;
    }
    transport_->Stop();
    ReserveListenPort();
  }
}

void TransportTest::StartWorkerOnly() {
  std::size_t earlier = PostSink::Statuses(MAIN_WINDOW).size();
  ASSERT_EQ(transport_->SockInit(1, MAIN_WINDOW), NO_ERROR);
  const test_harness::WaitResult ready = WaitForReady(earlier, 1);
  ASSERT_TRUE(ready) << ready.seen;
}

test_harness::WaitResult TransportTest::WaitForReady(std::size_t earlier, int count) {
  const auto since = [earlier] {
    std::vector<std::pair<ULONG, ULONG>> statuses = PostSink::Statuses(MAIN_WINDOW);
    // The min guards against a Reset made after earlier was taken, which could leave fewer
    // statuses than that.
    statuses.erase(statuses.begin(), statuses.begin() + static_cast<std::ptrdiff_t>(
                                                            std::min(earlier, statuses.size())));
    return statuses;
  };
  return WaitUntil(
      [&] {
        int ready = 0;
        for (const auto& [code, value] : since()) {
          ready += code == ST_SEND_READY || code == ST_RECV_READY;
        }
        return ready == count;
      },
      [&]() -> std::string {
        // Names the first start-up failure seen. StartTransport looks at the beginning of this
        // text to decide on a retry, so the words "bind failed" have to match there.
        for (const auto& [code, value] : since()) {
          if (code == ST_BIND_FAILED || code == ST_LISTEN_FAILED || code == ST_NO_LISTEN_SOCKET) {
            char text[128];
            StatusText(code, value, text, sizeof text);
            return std::string(code == ST_BIND_FAILED ? "bind failed: " : "listen failed: ") + text;
          }
        }
        return {};
      });
}

std::string TransportTest::RecordText(const NoteRecord* record) const {
  return std::string(NoteRecordText(record), NoteRecordTextLength(record->size));
}
