// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Who is on the network, and a note that waits, between two hosts with an
// Avahi daemon each: Ann writes to Bob while his copy is stopped and the
// note is kept; Bob's copy starts and the note arrives once; Ann's Send
// Note shows Bob online while his copy runs (and Carol, on a port of his
// host where no copy runs, not seen, her note kept) and "not seen" once it
// has ended; her note history shows the note delivered.
#include <gtest/gtest.h>

#include "settings/profile.h"
#include "tests/user/avahi_host.h"
#include "tests/user/copies_on_two_hosts.h"
#include "tests/user/host_pair.h"
#include "tests/user/tool_run.h"
#include "tests/user/user_actions.h"
#include "tests/user/user_checks.h"

namespace user_test {
namespace {

constexpr int NOTE_PORT = 6711;
constexpr int ANN = 0;
constexpr int BOB = 1;
constexpr const char* NAMES[2] = {"Ann Smith", "Bob Jones"};
// Bob as Ann's book shows him, last name first.
constexpr const char* BOB_SHOWN = "Jones, Bob";
// The daemons' own probing and announcing take a few seconds; room for a
// busy machine.
constexpr auto FOUND_WITHIN = std::chrono::seconds(20);
constexpr const char* NOTE = "Back from lunch? The report is on your desk.";
constexpr const char* CAROLS_NOTE = "Carol, the meeting moved to three.";
// Carol's entry: Bob's host, a port where no copy runs.
constexpr const char* CAROLS_PORT = "6712";

bool StartCopy(UserProgram& copy, const HostPair& hosts, int side, const AvahiHost& avahi) {
  copy.WriteSetting("ReverseLookup", "No");
  return StartCopyOnHost(copy, hosts, side, avahi, NAMES[side], NOTE_PORT);
}

std::string MarkLine(const HostPair& hosts, const char* mark) {
  return std::string("On the network [") + BOB_SHOWN + "] [" + hosts.Address(BOB) + "]: " + mark;
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

TEST(Presence, ANoteToACopyThatIsAwayWaitsAndArrivesOnceWhenItStarts) {
  if (const auto reason = TwoAvahiHostsUnavailable()) {
    GTEST_SKIP() << "copies on two hosts with Avahi cannot be run here: " << *reason;
  }
  HostPair hosts;
  std::string problem;
  if (!hosts.Create(&problem)) {
    GTEST_SKIP() << "two hosts cannot be made here: " << problem;
  }
  AvahiHost avahi[2];
  for (int side : {ANN, BOB}) {
    if (!avahi[side].Start(hosts.NamespacePath(side), hosts.HostName(side), &problem)) {
      GTEST_SKIP() << "no Avahi daemon can be started here: " << problem;
    }
  }
  UserDesk desk;
  UserProgram ann;
  ann.WriteSetting("KeepUndelivered", "Yes");
  ann.WriteSetting("Default6711", "No");
  ann.WriteNames({{NAMES[BOB], hosts.Address(BOB)}, {"Carol Lee", hosts.Address(BOB)}});
  const std::string profile = ann.Folder() + "/Jotnet2.INI";
  ProfileWrite("Jotnet/2_Names", "Port0001", "6711", profile.c_str());
  ProfileWrite("Jotnet/2_Names", "Port0002", CAROLS_PORT, profile.c_str());
  ASSERT_TRUE(StartCopy(ann, hosts, ANN, avahi[ANN])) << ann.Output();

  // Bob's copy is stopped: the note is kept.
  unsigned long sendNote = 0;
  SendFromMainWindow(desk, ann, NOTE, &sendNote);
  ASSERT_TRUE(ann.WaitForDebugLine(std::string("Note to [") + BOB_SHOWN + "] [" +
                                   hosts.Address(BOB) + "] kept"))
      << ann.DebugLog();
  desk.Step("note-kept", {&ann});
  CloseSendNote(desk, ann, sendNote);

  // Bob's copy starts: announced, it gets the note once.
  UserProgram bob;
  ASSERT_TRUE(StartCopy(bob, hosts, BOB, avahi[BOB])) << bob.Output();
  EXPECT_TRUE(ann.WaitForDebugLine(
      std::string("Kept note to [") + BOB_SHOWN + "] [" + hosts.Address(BOB) + "] delivered",
      FOUND_WITHIN))
      << ann.DebugLog();
  EXPECT_NE(WaitForWindow(bob.Pid(), "^Note # 1 @ "), 0u) << WindowTitles(bob.Pid());
  EXPECT_TRUE(WaitUntil([&] { return Count(bob.NoteLog(), NOTE) == 1; })) << bob.NoteLog();
  EXPECT_EQ(Count(bob.NoteLog(), RECEIVED_HEAD), 1u) << bob.NoteLog();
  EXPECT_EQ(Count(ann.NoteLog(), NOTE), 1u) << ann.NoteLog();

  // Ann's Send Note shows Bob online while his copy runs, and Carol not
  // seen: a note to her is kept.
  const unsigned long main = MainWindow(ann);
  ASSERT_TRUE(desk.ClickControl(main, Control(DLG_MAIN, MAIN_SEND)));
  sendNote = WaitForWindow(ann.Pid(), "^Send Note$");
  ASSERT_NE(sendNote, 0u) << WindowTitles(ann.Pid());
  // Carol is the second row: the first clicked, then the arrow key.
  ASSERT_TRUE(desk.ClickControl(sendNote, {DLG_SEND_NOTE, 0, SEND_NOTE_NAMES, 0}));
  ASSERT_TRUE(PressKey("Down"));
  ASSERT_TRUE(desk.TypeInto(sendNote, Control(DLG_SEND_NOTE, SEND_NOTE_TEXT), CAROLS_NOTE));
  ASSERT_TRUE(desk.ClickControl(sendNote, Control(DLG_SEND_NOTE, SEND_NOTE_SEND)));
  EXPECT_TRUE(ann.WaitForDebugLine(MarkLine(hosts, "online"), FOUND_WITHIN)) << ann.DebugLog();
  ASSERT_TRUE(
      ann.WaitForDebugLine(std::string("Note to [Lee, Carol] [") + hosts.Address(BOB) + "] kept"))
      << ann.DebugLog();
  desk.Step("bob-online-carol-kept", {&ann, &bob});
  ExitFromMainWindow(desk, bob);
  EXPECT_TRUE(ann.WaitForDebugLine(MarkLine(hosts, "not seen"), FOUND_WITHIN)) << ann.DebugLog();
  desk.Step("bob-not-seen", {&ann});
  CloseSendNote(desk, ann, sendNote);

  const unsigned long history = OpenHistory(desk, ann);
  EXPECT_NE(history, 0u) << WindowTitles(ann.Pid());
  desk.Step("history-delivered", {&ann});
  ExitFromMainWindow(desk, ann);
}

}  // namespace
}  // namespace user_test
