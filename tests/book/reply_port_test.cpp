// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Where a reply goes, case by case: the writer's address-book entry with a
// port of its own, the writer's copy found on the network, this copy's own
// port; and which hosts are this machine.
#include "book/reply_port.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs ChooseReplyPort and HostIsThisMachine on plain values from tables, with no window or
// profile set up. A ReplyCase carries a writer, a host and two lists of copies; the parameterized
// test passes them on with OWN_PORT and compares the chosen port and the reported source. Hosts
// that mean the local machine get a table of their own, because the last two reply cases depend on
// such hosts being treated as one.
constexpr ULONG OWN_PORT = 7300;

struct ReplyCase {
  // Also the last part of the test's name, so it must be unique in the table and free of blanks
  // and punctuation.
  const char* what;
  std::string writer;
  std::string host;
  std::vector<KnownCopy> book;
  std::vector<KnownCopy> found;
  ULONG port;
  // Checked beside the port because the number alone does not tell which list it came from: 7301
  // is expected from the address book in one row and from the network in another.
  ReplyPortSource source;
};

class ReplyPortRule : public testing::TestWithParam<ReplyCase> {};

TEST_P(ReplyPortRule, ChoosesThePortOfTheCopyThatWrote) {
  const ReplyCase& c = GetParam();
  // An entry is the writer's when name and host both match, and it decides the port when its own
  // is not 0. Bob's book entry matches but has port 0, so the network list is asked and gives
  // 7350. With that copy named Robert nothing fits, and the result is 7300.
  const ReplyPort chosen = ChooseReplyPort(c.writer, c.host, c.book, c.found, OWN_PORT);
  EXPECT_EQ(chosen.port, c.port);
  EXPECT_EQ(chosen.source, c.source);
}

// Port 0 marks an entry without a port of its own. Carol Jones has a blank inside the name and
// letters in the host, so one row can vary case and outer blanks together.
const std::vector<KnownCopy> kBook = {
    {"Alice", "10.0.0.5", 7301}, {"Bob", "10.0.0.6", 0}, {"Carol Jones", "pc7", 7400}};

// No entry in these rows has port 7300, so that result can come only from the fallback to
// OWN_PORT.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplyPortRule,
    testing::Values(ReplyCase{"BookEntryWithItsPort",
                              "Alice",
                              "10.0.0.5",
                              kBook,
                              {},
                              7301,
                              ReplyPortSource::AddressBook},
                    ReplyCase{"NameAndHostWithoutRegardToCaseOrBlanks",
                              " carol jones ",
                              "PC7",
                              kBook,
                              {},
                              7400,
                              ReplyPortSource::AddressBook},
                    ReplyCase{"SameNameOtherHostIsNotTheWriter",
                              "Alice",
                              "10.0.0.9",
                              kBook,
                              {},
                              OWN_PORT,
                              ReplyPortSource::OwnPort},
                    ReplyCase{"SameHostOtherNameIsNotTheWriter",
                              "Mallory",
                              "10.0.0.5",
                              kBook,
                              {},
                              OWN_PORT,
                              ReplyPortSource::OwnPort},
                    ReplyCase{"EntryWithoutPortGivesWayToTheNetwork",
                              "Bob",
                              "10.0.0.6",
                              kBook,
                              {{"Bob", "10.0.0.6", 7350}},
                              7350,
                              ReplyPortSource::Network},
                    ReplyCase{"BookBeforeNetwork",
                              "Alice",
                              "10.0.0.5",
                              kBook,
                              {{"Alice", "10.0.0.5", 9000}},
                              7301,
                              ReplyPortSource::AddressBook},
                    ReplyCase{"NetworkCopyUnderAnotherNameIsNotTheWriter",
                              "Bob",
                              "10.0.0.6",
                              kBook,
                              {{"Robert", "10.0.0.6", 7350}},
                              OWN_PORT,
                              ReplyPortSource::OwnPort},
                    ReplyCase{"NobodyKnownGivesTheOwnPort",
                              "Zed",
                              "10.0.0.8",
                              kBook,
                              {},
                              OWN_PORT,
                              ReplyPortSource::OwnPort},
                    // Two copies on one machine: the note comes from the loopback
                    // address, the book or the network may name the machine otherwise.
                    ReplyCase{"ThisMachineUnderAnotherAddress",
                              "Alice",
                              "127.0.0.1",
                              {{"Alice", "localhost", 7301}},
                              {},
                              7301,
                              ReplyPortSource::AddressBook},
                    ReplyCase{"ThisMachineFoundOnTheNetwork",
                              "Alice",
                              "127.0.0.1",
                              {},
                              {{"Alice", "127.0.1.1", 7301}},
                              7301,
                              ReplyPortSource::Network}),
    [](const testing::TestParamInfo<ReplyCase>& info) { return std::string(info.param.what); });

// A plain TEST takes no ReplyCase and runs once. The parameterized tests are listed under
// Cases/ReplyPortRule, so the shared suite name does not clash.
TEST(ReplyPortRule, ThisMachineIsKnownWithoutTheResolver) {
  // Any 127.x.x.x address is loopback, not just the usual one, and the name counts in any case.
  // The outside address and the .example name are from ranges reserved for documentation, so no
  // test machine should own them. An empty host is not this machine.
  const struct {
    const char* host;
    bool thisMachine;
  } cases[] = {
      {"127.0.0.1", true},  {"127.1.2.3", true},    {"localhost", true}, {"LocalHost", true},
      {"192.0.2.1", false}, {"pc7.example", false}, {"", false},
  };
  for (const auto& c : cases) {
    // The host is printed on failure, since all rows share this one line.
    EXPECT_EQ(HostIsThisMachine(c.host), c.thisMachine) << c.host;
  }
}

}  // namespace
