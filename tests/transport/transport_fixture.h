// Shared pieces of the transport tests: a recording sink in place of the
// window system, the harness's waits, loopback ports of the test's own and
// raw peers that speak to a listener the way another copy (or a stranger)
// would.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/types.h"
#include "tests/support/harness/wait.h"
#include "tests/support/loopback.h"
#include "tests/support/temp_dir.h"
#include "transport/note_record.h"
#include "transport/transport_deadlines.h"
#include "transport/transport_object.h"

constexpr HWND MAIN_WINDOW = 100;
constexpr HWND REQUEST_WINDOW = 200;
// Posts to this window are refused, as to a window that has been destroyed.
constexpr HWND GONE_WINDOW = 300;

struct PostedMessage {
  HWND hwnd;
  ULONG msg;
  MPARAM mp1;
  MPARAM mp2;
};

// Everything posted since the last Reset, in order.
class PostSink {
 public:
  static void Reset();
  static std::vector<PostedMessage> Posted();
  // Statuses (code, value) posted to hwnd, in order.
  static std::vector<std::pair<ULONG, ULONG>> Statuses(HWND hwnd);
  // Records posted with msg, in order.
  static std::vector<NoteRecord*> Records(ULONG msg);
  // Count of times a post was offered, taken or not.
  static int Attempts();
};

// A transport of the test's own that posts into the PostSink.
class TestTransport {
 public:
  TestTransport();
  ~TestTransport();
  TestTransport(const TestTransport&) = delete;
  TestTransport& operator=(const TestTransport&) = delete;
  Transport& operator*() { return transport_; }
  Transport* operator->() { return &transport_; }

 private:
  Transport transport_;
};

using test_harness::WaitUntil;

bool HasStatus(HWND hwnd, ULONG code);
bool HasStatus(HWND hwnd, ULONG code, ULONG value);

ULONG LoopbackAddress();  // 127.0.0.1, network byte order

// A listening socket on 127.0.0.1 that never accepts: connects succeed (the
// backlog takes them) and nothing is ever answered. On a port of its own,
// or on the port given (which it takes over from a ReservedPort).
class SilentReceiver {
 public:
  SilentReceiver() : SilentReceiver(0) {}
  explicit SilentReceiver(int port);
  ~SilentReceiver();
  bool Listening() const { return socket_ >= 0; }
  int Port() const { return port_; }

 private:
  int socket_ = -1;
  int port_ = 0;
};

// A receiver on a loopback port of its own that serves one connection: it
// reads the note message, writes the answer in the pieces given (a short
// pause between them) and closes.
class ScriptedReceiver {
 public:
  explicit ScriptedReceiver(std::vector<std::string> answer);
  ~ScriptedReceiver();
  bool Listening() const { return socket_ >= 0; }
  int Port() const { return port_; }
  // What the sender wrote; valid once the connection was served.
  std::string Received();

 private:
  void Serve(std::vector<std::string> answer);
  int socket_ = -1;
  int port_ = 0;
  std::string received_;
  std::thread thread_;
};

// 127.0.0.host, network byte order: a loopback address of its own for each
// of several peers, as the listener tells peers apart by address.
ULONG LoopbackHost(int host);

// A raw client connection to 127.0.0.1:port, from 127.0.0.1 or from the
// source address given.
class RawPeer {
 public:
  explicit RawPeer(int port, ULONG source = 0);
  ~RawPeer();
  bool Connected() const { return socket_ >= 0; }
  // Whether the other side has neither closed nor answered yet.
  bool StillWaiting() const;
  void Send(const std::string& bytes);
  void CloseWriting();
  // Sends byte after byte, one each 100 ms, until the other side answers or
  // closes; the count sent.
  int DripUntilAnswered(char byte);
  // Everything until the other side closes (at most 10 seconds).
  std::string ReadToClose();

 private:
  int socket_ = -1;
};

// One copy's transport on a free port, with every record it hands over
// freed at the end of the test.
class TransportTest : public ::testing::Test {
 protected:
  TestTransport transport_;

  void SetUp() override;
  void TearDown() override;
  // SockInit for the listen port (and threads 1..extraThreads), waiting for
  // every worker and the listener to be ready; a listener that could not
  // bind the port is stopped and started anew on a fresh port.
  void StartTransport(int extraThreads = 0);
  // One send-only slot (thread 1) and no listener, its worker ready.
  void StartWorkerOnly();
  // Until count ready statuses came after the first earlier ones; fails at
  // once on a listener's failure status, naming it.
  test_harness::WaitResult WaitForReady(std::size_t earlier, int count);
  // A fresh port of the test's own for the listener.
  void ReserveListenPort();
  std::string RecordText(const NoteRecord* record) const;
  // Sets one deadline of the transport for the rest of the test.
  void SetDeadline(int TransportDeadlines::*deadline, int milliseconds);

  TempDir dir_;
  // The listener's port, held for the test (see ReservedPort).
  std::unique_ptr<ReservedPort> reservedPort_;
  int port_ = 0;
};
