// For the test programs that run the program's own windows: the transport
// posts into the window queue, as start-up arranges it, and is stopped after
// the last test, before the window system ends.
#include <gtest/gtest.h>

#include "platform/win/pmwin.h"
#include "transport/post.h"
#include "transport/transport.h"

namespace {

class TransportEnvironment : public testing::Environment {
 public:
  void SetUp() override { SetTransportPoster(WinPostMsg); }
  void TearDown() override { StopTransport(); }
};

// GoogleTest takes the environment; registered before main() runs.
testing::Environment* const transportEnvironment =
    testing::AddGlobalTestEnvironment(new TransportEnvironment);

}  // namespace
