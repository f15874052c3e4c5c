// For the test programs that run the program's own windows: a transport of
// their own posting into the window queue, as start-up makes it, stopped
// after the last test and the records still queued given back to it before
// it goes.
#include <gtest/gtest.h>

#include <memory>

#include "platform/win/pmwin.h"
#include "platform/win/test_seams.h"
#include "tests/support/program/suite_transport.h"
#include "transport/transport_object.h"

namespace {

std::unique_ptr<Transport> Suite;

class TransportEnvironment : public testing::Environment {
 public:
  void SetUp() override { Suite = std::make_unique<Transport>(WinPostRecordMsg); }
  void TearDown() override {
    Suite->Stop();
    ClearQueue();
    Suite.reset();
  }
};

// GoogleTest takes the environment; registered before main() runs.
testing::Environment* const transportEnvironment =
    testing::AddGlobalTestEnvironment(new TransportEnvironment);

}  // namespace

Transport& SuiteTransport() {
  return *Suite;
}
