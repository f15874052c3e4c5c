// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Two copies on two hosts, each serving port 6711 in a network namespace of
// its own, send to each other: Ann to Bob by his address, Bob to Ann by her
// host name, with automatic replies switched on at Bob's. Each note must
// reach the other side, be answered, shown and logged on both sides.
#include <gtest/gtest.h>

#include "tests/user/host_pair.h"
#include "tests/user/user_actions.h"
#include "tests/user/user_checks.h"

namespace user_test {
namespace {

using program_copy::MatchesAroundAsctime;

constexpr int NOTE_PORT = 6711;
constexpr int ANN = 0;
constexpr int BOB = 1;

struct Person {
  const char* name;
  const char* shownName;  // Last name first, as the address book shows it.
};
constexpr Person PEOPLE[2] = {{"Ann Smith", "Smith, Ann"}, {"Bob Jones", "Jones, Bob"}};

// The one received entry of a log, once it is there.
std::string OnlyEntry(UserProgram& program, const char* head) {
  std::vector<std::string> entries;
  WaitUntil([&] {
    entries = EntriesStartingWith(program.NoteLog(), head);
    return !entries.empty();
  });
  EXPECT_EQ(entries.size(), 1u) << program.NoteLog();
  return entries.empty() ? std::string() : entries[0];
}

// A note from one side to the other: the sender's log holds it as sent to
// the entry's host, the receiver shows it in a window and logs it with the
// sender's host name, and the sender saw it delivered.
void ExpectCrossed(UserProgram& sender, int from, UserProgram& receiver, int to,
                   const std::string& entryHost, const std::string& senderHostName,
                   const std::string& note) {
  EXPECT_NE(WaitForWindow(receiver.Pid(), "^Note # 1 @ "), 0u) << WindowTitles(receiver.Pid());
  const ULONG length = MessageLength(PEOPLE[from].name, note);
  EXPECT_TRUE(sender.WaitForDebugLine(StatusDebugLine(ST_SENT, length)))
      << "the sender's status list should show \"" << StatusShown(ST_SENT, length) << "\"\n"
      << sender.DebugLog();
  EXPECT_TRUE(MatchesAroundAsctime(
      OnlyEntry(sender, SENT_HEAD), SENT_HEAD,
      std::string("\r\n") + PEOPLE[to].shownName + "\r\n" + entryHost + "\r\n" + note + "\r\n"))
      << sender.NoteLog();
  EXPECT_TRUE(MatchesAroundAsctime(
      OnlyEntry(receiver, RECEIVED_HEAD),
      std::string(RECEIVED_HEAD) + PEOPLE[from].name + "\r\n" + senderHostName + "\r\nNote # 1 @ ",
      "\r\n" + note + "\r\n"))
      << receiver.NoteLog();
}

TEST(TwoHosts, NotesCrossBothWaysByAddressAndByNameWithAutomaticRepliesOnOneSide) {
  for (const auto& reason : {HostPair::Unavailable(), HostPair::HostsFilesUnavailable()}) {
    if (reason) {
      GTEST_SKIP() << "two hosts cannot be made here: " << *reason;
    }
  }
  HostPair hosts;
  std::string problem;
  if (!hosts.Create(&problem)) {
    GTEST_SKIP() << "two hosts cannot be made here: " << problem;
  }
  UserDesk desk;
  UserProgram copies[2];
  UserProgram& ann = copies[ANN];
  UserProgram& bob = copies[BOB];
  for (int side : {ANN, BOB}) {
    copies[side].WriteSetting("MyName", PEOPLE[side].name);
    copies[side].WriteSetting("DebugLog", "Yes");
  }
  bob.WriteSetting("AutoReply", "Yes");
  bob.WriteSetting("AutoText", "Back at three");
  ann.WriteNames({{PEOPLE[BOB].name, hosts.Address(BOB)}});
  bob.WriteNames({{PEOPLE[ANN].name, hosts.HostName(ANN)}});
  for (int side : {ANN, BOB}) {
    ASSERT_TRUE(copies[side].Start(
        {.networkNamespace = hosts.NamespacePath(side), .hostsFile = hosts.HostsFile(side)}))
        << copies[side].Output();
    const test_harness::WaitResult listening = copies[side].WaitUntilListening(NOTE_PORT);
    ASSERT_TRUE(listening) << listening.seen << "\n" << copies[side].Output();
  }
  desk.Step("both-copies-started", {&ann, &bob});

  // Ann to Bob by address; Bob's copy answers with its automatic reply.
  unsigned long sendNote = 0;
  SendFromMainWindow(desk, ann, "Lunch at noon?", &sendNote);
  ExpectCrossed(ann, ANN, bob, BOB, hosts.Address(BOB), hosts.HostName(ANN), "Lunch at noon?");
  EXPECT_TRUE(ann.WaitForDebugLine(StatusDebugLine(ST_CONNECTED, AddressValue(hosts.Address(BOB)))))
      << ann.DebugLog();
  EXPECT_NE(WaitForWindow(ann.Pid(), "^AutoReply # 1 @ "), 0u) << WindowTitles(ann.Pid());
  const std::string autoReply = OnlyEntry(ann, AUTOREPLY_HEAD);
  EXPECT_EQ(autoReply.rfind(std::string(AUTOREPLY_HEAD) + hosts.HostName(BOB) + "\r\n", 0), 0u)
      << autoReply;
  EXPECT_NE(autoReply.find("Received by :  = Bob Jones\r\n"), std::string::npos) << autoReply;
  EXPECT_NE(autoReply.find("Back at three\r\n"), std::string::npos) << autoReply;
  desk.Step("ann-to-bob-by-address", {&ann, &bob});
  CloseSendNote(desk, ann, sendNote);

  // Bob to Ann by her host name; Ann's copy answers plainly.
  SendFromMainWindow(desk, bob, "Yes, see you", &sendNote);
  ExpectCrossed(bob, BOB, ann, ANN, hosts.HostName(ANN), hosts.HostName(BOB), "Yes, see you");
  EXPECT_TRUE(bob.WaitForDebugLine(StatusDebugLine(ST_CONNECTED, AddressValue(hosts.Address(ANN)))))
      << bob.DebugLog();
  desk.Step("bob-to-ann-by-name", {&ann, &bob});
  EXPECT_TRUE(EntriesStartingWith(bob.NoteLog(), AUTOREPLY_HEAD).empty()) << bob.NoteLog();
  EXPECT_TRUE(WaitForNoWindow(bob.Pid(), "^AutoReply")) << WindowTitles(bob.Pid());
  CloseSendNote(desk, bob, sendNote);

  for (UserProgram* copy : {&ann, &bob}) {
    ExitFromMainWindow(desk, *copy);
  }
}

}  // namespace
}  // namespace user_test
