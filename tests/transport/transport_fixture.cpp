// The recording sink, waits, ports and raw peers of the transport tests.
#include "tests/transport/transport_fixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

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

std::mutex SinkLock;
std::vector<PostedMessage> SinkPosted;
int SinkAttempts = 0;

BOOL Record(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  std::lock_guard<std::mutex> guard(SinkLock);
  ++SinkAttempts;
  if (hwnd == GONE_WINDOW) {
    return 0;
  }
  SinkPosted.push_back(PostedMessage{hwnd, msg, mp1, mp2});
  return 1;
}

}  // namespace

void PostSink::Install() {
  SetTransportPoster(Record);
}

void PostSink::Reset() {
  std::lock_guard<std::mutex> guard(SinkLock);
  SinkPosted.clear();
  SinkAttempts = 0;
}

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

bool WaitUntil(const std::function<bool()>& condition) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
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

SilentReceiver::SilentReceiver(int port) {
  socket_ = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = LoopbackSocketAddress(port);
  if (bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(socket_, 5) != 0) {
    close(socket_);
    socket_ = -1;
  }
}

SilentReceiver::~SilentReceiver() {
  if (socket_ >= 0) {
    close(socket_);
  }
}

ScriptedReceiver::ScriptedReceiver(int port, std::vector<std::string> answer) {
  socket_ = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = LoopbackSocketAddress(port);
  if (bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(socket_, 5) != 0) {
    close(socket_);
    socket_ = -1;
    return;
  }
  thread_ = std::thread(&ScriptedReceiver::Serve, this, std::move(answer));
}

ScriptedReceiver::~ScriptedReceiver() {
  if (thread_.joinable()) {
    thread_.join();
  }
  if (socket_ >= 0) {
    close(socket_);
  }
}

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
  PostSink::Install();
  PostSink::Reset();
  TransportDeadlines deadlines;
  deadlines.listenerIdleMs = 300;
  deadlines.listenerTotalMs = 1000;
  deadlines.connectMs = 2000;
  deadlines.answerMs = 2000;
  SetTransportDeadlines(deadlines);
  port_ = FreeLoopbackPort();
  ListenPort.store(port_);
}

void TransportTest::TearDown() {
  StopTransport();
  for (ULONG msg : {UM_NOTE_RECEIVED, UM_AUTOREPLY_RECEIVED}) {
    for (NoteRecord* record : PostSink::Records(msg)) {
      EXPECT_EQ(SubHeapFree(MessageHeap(), record->self, record->size), NO_ERROR);
    }
  }
  PostSink::Reset();
  ForgetAnsweredNotes();
  SetNotesHeldBound(NOTES_HELD_BOUND);
  SetReverseResolver(nullptr);
  ForgetHostNames();
  SetTransportDeadlines(TransportDeadlines{});
  ClearAllSettings();
}

void TransportTest::SetDeadline(int TransportDeadlines::*deadline, int milliseconds) {
  TransportDeadlines deadlines = CurrentTransportDeadlines();
  deadlines.*deadline = milliseconds;
  SetTransportDeadlines(deadlines);
}

void TransportTest::StartTransport(int extraThreads) {
  std::size_t earlier = PostSink::Statuses(MAIN_WINDOW).size();
  ASSERT_EQ(SockInit(static_cast<ULONG>(port_), MAIN_WINDOW), NO_ERROR);
  for (int thread = 1; thread <= extraThreads; ++thread) {
    ASSERT_EQ(SockInit(static_cast<ULONG>(thread), MAIN_WINDOW), NO_ERROR);
  }
  ASSERT_TRUE(WaitForReady(earlier, extraThreads + 2));
}

void TransportTest::StartWorkerOnly() {
  std::size_t earlier = PostSink::Statuses(MAIN_WINDOW).size();
  ASSERT_EQ(SockInit(1, MAIN_WINDOW), NO_ERROR);
  ASSERT_TRUE(WaitForReady(earlier, 1));
}

bool TransportTest::WaitForReady(std::size_t earlier, int count) {
  return WaitUntil([&] {
    std::vector<std::pair<ULONG, ULONG>> statuses = PostSink::Statuses(MAIN_WINDOW);
    int ready = 0;
    for (std::size_t index = earlier; index < statuses.size(); ++index) {
      ready += statuses[index].first == ST_SEND_READY || statuses[index].first == ST_RECV_READY;
    }
    return ready == count;
  });
}

std::string TransportTest::RecordText(const NoteRecord* record) const {
  return std::string(NoteRecordText(record), NoteRecordTextLength(record->size));
}
