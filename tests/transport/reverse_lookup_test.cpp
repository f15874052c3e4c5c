// Reverse lookups beside the transport: started once per address, a few at
// a time, remembered, announced, and never waited for by a window.
#include "transport/reverse_lookup.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <string>

#include "settings/settings.h"
#include "tests/transport/fake_resolver.h"
#include "tests/transport/transport_fixture.h"
#include "transport/status.h"

namespace {

// Drives the lookup table with resolvers that answer at once or hang until released. Begin starts
// or joins a lookup, Known tells its state without waiting, and a finished lookup signals the
// watching descriptors. Lookups finish on their own time, so the tests wait with WaitUntil before
// they check a result.
class ReverseLookupTest : public ::testing::Test {
 protected:
  TestTransport transport_;
  void TearDown() override { ClearAllSettings(); }

  HostNameState StateOf(ULONG address, std::string* name = nullptr) {
    std::string ignored;
    return transport_->Lookups().Known(address, name != nullptr ? name : &ignored);
  }
  bool Finished(ULONG address) {
    // An address never begun is Unknown, which counts as finished here too, so a lookup has to be
    // begun before this is asked.
    return WaitUntil([&] { return StateOf(address) != HostNameState::Pending; });
  }
};

TEST_F(ReverseLookupTest, RemembersWhatTheResolverSaidOfEachAddress) {
  struct Case {
    ReverseResolver resolver;
    HostNameState state;
    std::string name;
  } cases[] = {
      {fake_resolver::NamesEveryone, HostNameState::Named, fake_resolver::PEER_NAME},
      {fake_resolver::NamesNoOne, HostNameState::Unnamed, ""},
  };
  for (const Case& c : cases) {
    // Both cases use the same address, so the first answer has to be forgotten or Begin would
    // start nothing in the second.
    transport_->Lookups().Forget();
    transport_->Lookups().SetResolver(c.resolver);
    const ULONG address = inet_addr("10.0.0.7");
    EXPECT_EQ(StateOf(address), HostNameState::Unknown);
    ASSERT_TRUE(transport_->Lookups().Begin(address).has_value());
    ASSERT_TRUE(Finished(address));
    std::string name;
    EXPECT_EQ(StateOf(address, &name), c.state);
    EXPECT_EQ(name, c.name);
    EXPECT_FALSE(transport_->Lookups().Begin(address).has_value())
        << "an answer known is not asked again";
  }
}

TEST_F(ReverseLookupTest, ALookupUnderWayIsJoinedNotStartedAgain) {
  fake_resolver::Hanging resolver(transport_->Lookups());
  const ULONG address = inet_addr("10.0.0.7");
  const auto started = transport_->Lookups().Begin(address);
  ASSERT_TRUE(started.has_value());
  // Once the resolver is holding the lookup, it can't finish between the two calls of Begin.
  ASSERT_TRUE(WaitUntil([] { return fake_resolver::Hanging::Waiters() == 1; }));
  EXPECT_EQ(transport_->Lookups().Begin(address), started);
  EXPECT_EQ(StateOf(address), HostNameState::Pending);
  EXPECT_EQ(fake_resolver::Hanging::Waiters(), 1);
}

TEST_F(ReverseLookupTest, AResolverThatHangsHoldsOnlyAFewLookups) {
  fake_resolver::Hanging resolver(transport_->Lookups());
  for (int host = 1; host <= 8; ++host) {
    EXPECT_TRUE(transport_->Lookups().Begin(LoopbackHost(host)).has_value()) << host;
  }
  ASSERT_TRUE(WaitUntil([] { return fake_resolver::Hanging::Waiters() == 8; }));
  // Eight hanging lookups fill the room. The ninth is turned away and stays Unknown rather than
  // Pending, so a later Begin can still start it.
  EXPECT_FALSE(transport_->Lookups().Begin(LoopbackHost(9)).has_value());
  EXPECT_EQ(StateOf(LoopbackHost(9)), HostNameState::Unknown);
  fake_resolver::Hanging::Release();
  for (int host = 1; host <= 8; ++host) {
    ASSERT_TRUE(Finished(LoopbackHost(host)));
  }
  EXPECT_TRUE(transport_->Lookups().Begin(LoopbackHost(9)).has_value())
      << "room again once they answer";
}

TEST_F(ReverseLookupTest, AnnouncesEveryFinishedLookupToItsWatchers) {
  transport_->Lookups().SetResolver(fake_resolver::NamesEveryone);
  const int watcher = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  transport_->Lookups().Watch(watcher);
  transport_->Lookups().Begin(inet_addr("10.0.0.7"));
  // The eventfd stays readable until it is read, so a lookup that finishes before poll is called
  // is not missed.
  pollfd ready = {watcher, POLLIN, 0};
  EXPECT_EQ(poll(&ready, 1, 10000), 1);
  // Unwatch comes before close; otherwise a later announcement could go to a descriptor number
  // that has been closed or given to something else.
  transport_->Lookups().Unwatch(watcher);
  close(watcher);
}

TEST_F(ReverseLookupTest, HostDisplayNameNeverWaitsForTheResolver) {
  SetSettingValue(SET_REVERSE_LOOKUP, "Yes");
  fake_resolver::Hanging resolver(transport_->Lookups());
  const ULONG address = inet_addr("10.0.0.7");
  char shown[64];
  HostDisplayName(transport_->Lookups(), address, shown, sizeof shown);
  EXPECT_STREQ(shown, "10.0.0.7") << "shown dotted while the lookup it began hangs";
  ASSERT_TRUE(WaitUntil([] { return fake_resolver::Hanging::Waiters() == 1; }));
  fake_resolver::Hanging::Release();
  ASSERT_TRUE(Finished(address));
  HostDisplayName(transport_->Lookups(), address, shown, sizeof shown);
  EXPECT_STREQ(shown, fake_resolver::PEER_NAME);
  // The setting is read at each call: the name is still remembered, but with the setting off the
  // dotted address is shown.
  SetSettingValue(SET_REVERSE_LOOKUP, "No");
  HostDisplayName(transport_->Lookups(), address, shown, sizeof shown);
  EXPECT_STREQ(shown, "10.0.0.7");
}

}  // namespace
