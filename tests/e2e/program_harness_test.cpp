// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The harness that starts the real program for the tests: a wait for the
// program to listen ends at once on the failure it can see and says what
// it saw, and a start whose port another program holds moves to a fresh
// port rather than talking to that program.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "tests/support/harness/program_run.h"
#include "tests/support/loopback.h"

namespace {

using test_harness::ProgramRun;
using test_harness::ProgramStart;
using test_harness::WaitResult;

// A listener of another program on 127.0.0.1:port.
class ForeignListener {
 public:
  explicit ForeignListener(int port) : socket_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    const int reuse = 1;
    ::setsockopt(socket_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in address = LoopbackSocketAddress(port);
    listening_ = ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                 ::listen(socket_, 4) == 0;
  }
  ~ForeignListener() { ::close(socket_); }
  ForeignListener(const ForeignListener&) = delete;
  ForeignListener& operator=(const ForeignListener&) = delete;
  bool Listening() const { return listening_; }

 private:
  int socket_;
  bool listening_ = false;
};

ProgramStart OnPort(int port) {
  return {.arguments = {std::to_string(port)}};
}

TEST(ProgramHarness, AWaitForListeningEndsAtOnceWhenTheProgramEndsOrItsPortIsTaken) {
  {
    SCOPED_TRACE("a port the program refuses");
    ProgramRun run;
    // Without a display the refusal ends the program at once.
    ASSERT_TRUE(run.Launch({.arguments = {"99999"}, .platform = "xcb"}));
    const WaitResult up = run.WaitUntilListening(99999);
    EXPECT_FALSE(up);
    EXPECT_EQ(up.seen, "the program ended with status 1") << run.Output();
  }
  {
    SCOPED_TRACE("a port another program listens on");
    ProgramRun run;
    const int port = run.ReservePort();
    ForeignListener holder(port);
    ASSERT_TRUE(holder.Listening());
    ASSERT_TRUE(run.Launch(OnPort(port)));
    const WaitResult up = run.WaitUntilListening(port);
    EXPECT_FALSE(up);
    EXPECT_EQ(up.seen.rfind("the program could not listen on its port", 0), 0u) << up.seen;
  }
}

TEST(ProgramHarness, AStartWhosePortIsTakenMovesToAFreshPort) {
  for (const bool debugLog : {false, true}) {
    SCOPED_TRACE(debugLog ? "with its debug log" : "without its debug log");
    ProgramRun run;
    const int taken = run.ReservePort();
    ForeignListener holder(taken);
    ASSERT_TRUE(holder.Listening());
    const WaitResult up = run.StartListening([&](int port) {
      run.WriteSetting("Jotnet/2_" + std::to_string(port), "DebugLog", debugLog ? "Yes" : "No");
      return OnPort(port);
    });
    ASSERT_TRUE(up) << up.seen << "\n" << run.Output();
    EXPECT_NE(run.Port(), taken);
    EXPECT_TRUE(test_harness::ProcessListens(run.Pid(), run.Port()));
    EXPECT_EQ(run.Stop(), 0) << run.Output();
  }
}

}  // namespace
