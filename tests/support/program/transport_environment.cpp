// For the test programs that run the program's own windows: a transport of
// their own posting into the window queue, as start-up makes it, stopped
// after the last test and the records still queued given back to it before
// it goes.
#include <gtest/gtest.h>

#include <memory>

#include "platform/win/pmwin.h"
#include "platform/win/test_seams.h"
#include "transport/transport.h"
#include "transport/transport_object.h"

namespace {

class TransportEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    transport_ = std::make_unique<Transport>(WinPostRecordMsg);
    SetProgramTransport(transport_.get());
  }
  void TearDown() override {
    StopTransport();
    ClearQueue();
    SetProgramTransport(nullptr);
    transport_.reset();
  }

 private:
  std::unique_ptr<Transport> transport_;
};

// GoogleTest takes the environment; registered before main() runs.
testing::Environment* const transportEnvironment =
    testing::AddGlobalTestEnvironment(new TransportEnvironment);

}  // namespace
