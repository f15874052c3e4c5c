// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Copies found on the network: two copies on two hosts, each host with a
// system bus and an Avahi daemon of its own, find each other on the Names
// page, add each other to their address books and send each other a note.
// And a copy whose bus has no daemon says so, and finds its peer once the
// daemon comes, and sees it go when it ends.
#include <gtest/gtest.h>
#include <signal.h>

#include <optional>
#include <string>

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
// How long a copy may take to show a peer that announced itself: a few
// seconds of the daemons' own probing and announcing, with room for a
// busy machine.
constexpr auto FOUND_WITHIN = std::chrono::seconds(15);
constexpr const char* NETWORK_TITLE = "^Copies on the Network$";

std::string FoundLine(const char* name, const char* host) {
  return std::string("Found on the network [") + name + "] [" + host + "] [" +
         std::to_string(NOTE_PORT) + "]";
}

bool StartCopy(UserProgram& copy, const HostPair& hosts, int side, const AvahiHost& avahi) {
  return StartCopyOnHost(copy, hosts, side, avahi, NAMES[side], NOTE_PORT);
}

// The services of the program's type that a host's daemon knows, as
// avahi-browse lists them resolved, one a line.
std::string Browse(const HostPair& hosts, int by, const AvahiHost& avahi) {
  return RunTool({"nsenter", "--net=" + hosts.NamespacePath(by), "--", "env",
                  "DBUS_SYSTEM_BUS_ADDRESS=" + avahi.BusAddress(), "avahi-browse", "-r", "-t", "-p",
                  "-k", "_jotnet2._tcp"})
      .output;
}

// The line of a resolved service of side from: its name as the parsable
// form writes it (a blank as "\032", "#" as "\035"), host, address, port
// and TXT record.
std::string ResolvedLine(const HostPair& hosts, int from, const std::string& serviceName,
                         const std::string& myName) {
  std::string escaped;
  for (const char c : serviceName) {
    escaped += c == ' ' ? "\\032" : c == '#' ? "\\035" : std::string(1, c);
  }
  return ";IPv4;" + escaped + ";_jotnet2._tcp;local;" + hosts.HostName(from) + ".local;" +
         hosts.Address(from) + ";" + std::to_string(NOTE_PORT) + ";\"MyName=" + myName + "\"";
}

// Whether the other host's daemon sees the side's announcement (shown),
// or no longer sees it, within the time a peer is found in.
bool AnnouncementSeen(const HostPair& hosts, int from, int by, const AvahiHost& avahi,
                      std::string* seen, bool shown = true) {
  if (!ToolInstalled("avahi-browse")) {
    return true;
  }
  return WaitUntil(
      [&] {
        *seen = Browse(hosts, by, avahi);
        return (seen->find(ResolvedLine(hosts, from, NAMES[from], NAMES[from])) !=
                std::string::npos) == shown;
      },
      FOUND_WITHIN);
}

// Opens the configuration window on the Names page and its Network window.
void OpenNetworkCopies(UserDesk& desk, UserProgram& program, unsigned long* config,
                       unsigned long* network) {
  const unsigned long main = MainWindow(program);
  ASSERT_NE(main, 0u) << WindowTitles(program.Pid());
  ASSERT_TRUE(desk.ClickControl(main, Control(DLG_MAIN, MAIN_CONFIG)));
  *config = WaitForWindow(program.Pid(), "^Configure Jotnet/2$");
  ASSERT_NE(*config, 0u) << WindowTitles(program.Pid());
  ASSERT_TRUE(desk.ClickControl(*config, PageIcon(NAMES_PAGE_ICON)));
  ASSERT_TRUE(desk.ClickControl(*config, PageControl(DLG_NAMES_PAGE, NAMES_NETWORK)));
  *network = WaitForWindow(program.Pid(), NETWORK_TITLE);
  ASSERT_NE(*network, 0u) << WindowTitles(program.Pid());
}

// Adds the copy the window selected (found under name), closes it and the
// configuration.
void AddAndClose(UserDesk& desk, UserProgram& program, unsigned long config, unsigned long network,
                 const std::string& name, const std::string& step) {
  ASSERT_TRUE(desk.ClickControl(network, Control(DLG_NETWORK_COPIES, NETWORK_ADD)));
  EXPECT_TRUE(program.WaitForDebugLine("; Added " + name + " to the address book."))
      << program.DebugLog();
  desk.Step(step, {&program});
  ASSERT_TRUE(desk.ClickControl(network, Control(DLG_NETWORK_COPIES, NETWORK_CLOSE)));
  ASSERT_TRUE(WaitForNoWindow(program.Pid(), NETWORK_TITLE));
  ASSERT_TRUE(desk.ClickControl(config, Control(DLG_CONFIG, CONFIG_DONE)));
  ASSERT_TRUE(WaitForNoWindow(program.Pid(), "^Configure Jotnet/2$"));
}

// What Ann's host runs: an Avahi daemon, or only the system bus one comes
// to later.
enum class AnnsAvahi { Daemon, BusOnly };

// Makes the two hosts and starts Avahi on them; why not, when that cannot
// be done here (the test is then skipped, saying so).
std::optional<std::string> TwoHostsWithAvahi(HostPair& hosts, AvahiHost (&avahi)[2],
                                             AnnsAvahi ann = AnnsAvahi::Daemon) {
  if (const auto reason = TwoAvahiHostsUnavailable()) {
    return "copies on two hosts with Avahi cannot be run here: " + *reason;
  }
  std::string problem;
  if (!hosts.Create(&problem)) {
    return "two hosts cannot be made here: " + problem;
  }
  const auto start = [&](int side) {
    return side == ANN && ann == AnnsAvahi::BusOnly
               ? avahi[side].StartBus(hosts.NamespacePath(side), &problem)
               : avahi[side].Start(hosts.NamespacePath(side), hosts.HostName(side), &problem);
  };
  // Bob's daemon first where Ann's host has a bus alone.
  const int first = ann == AnnsAvahi::BusOnly ? BOB : ANN;
  if (!start(first) || !start(1 - first)) {
    return "no Avahi daemon can be started here: " + problem;
  }
  return std::nullopt;
}

TEST(Discovery, TwoCopiesFindEachOtherAddEachOtherAndANoteArrives) {
  HostPair hosts;
  AvahiHost avahi[2];
  if (const auto skip = TwoHostsWithAvahi(hosts, avahi)) {
    GTEST_SKIP() << *skip;
  }
  UserDesk desk;
  UserProgram copies[2];
  for (int side : {ANN, BOB}) {
    ASSERT_TRUE(StartCopy(copies[side], hosts, side, avahi[side])) << copies[side].Output();
  }
  for (int side : {ANN, BOB}) {
    std::string seen;
    EXPECT_TRUE(AnnouncementSeen(hosts, side, 1 - side, avahi[1 - side], &seen))
        << seen << "\n"
        << avahi[side].Log();
  }

  for (int side : {ANN, BOB}) {
    UserProgram& copy = copies[side];
    const int other = 1 - side;
    unsigned long config = 0;
    unsigned long network = 0;
    OpenNetworkCopies(desk, copy, &config, &network);
    if (HasFatalFailure()) {
      return;
    }
    EXPECT_TRUE(copy.WaitForDebugLine(FoundLine(NAMES[other], hosts.Address(other)), FOUND_WITHIN))
        << copy.DebugLog();
    EXPECT_TRUE(copy.WaitForDebugLine("Copies on the network: 1 copy found on the network"))
        << copy.DebugLog();
    AddAndClose(desk, copy, config, network, NAMES[other],
                std::string("found-by-") + (side == ANN ? "ann" : "bob"));
    if (HasFatalFailure()) {
      return;
    }
    // The entry is the peer's name and the name its address resolves to
    // on this host, by the conversion a typed address takes.
    const std::string profile = copy.Profile();
    EXPECT_NE(profile.find(std::string("  Name0001=") + NAMES[other] + "\n"), std::string::npos)
        << profile;
    EXPECT_NE(profile.find(std::string("  Host0001=") + hosts.HostName(other) + "\n"),
              std::string::npos)
        << profile;
  }

  // A note to the entry found on the network arrives.
  for (int side : {ANN, BOB}) {
    UserProgram& sender = copies[side];
    UserProgram& receiver = copies[1 - side];
    const std::string note = std::string("Found you, ") + NAMES[1 - side];
    unsigned long sendNote = 0;
    SendFromMainWindow(desk, sender, note, &sendNote);
    EXPECT_NE(WaitForWindow(receiver.Pid(), "^Note # 1 @ "), 0u) << WindowTitles(receiver.Pid());
    EXPECT_TRUE(sender.WaitForDebugLine(StatusDebugLine(ST_SENT, MessageLength(NAMES[side], note))))
        << sender.DebugLog();
    EXPECT_TRUE(WaitUntil([&] {
      return receiver.NoteLog().find(std::string(RECEIVED_HEAD) + NAMES[side] + "\r\n" +
                                     hosts.HostName(side) + "\r\n") != std::string::npos;
    })) << receiver.NoteLog();
    desk.Step(std::string("note-from-") + (side == ANN ? "ann" : "bob"), {&copies[0], &copies[1]});
    CloseSendNote(desk, sender, sendNote);
  }
  for (UserProgram& copy : copies) {
    ExitFromMainWindow(desk, copy);
  }
}

TEST(Discovery, WithoutADaemonTheWindowSaysSoAndFindsThePeerOnceTheDaemonComes) {
  HostPair hosts;
  AvahiHost avahi[2];
  if (const auto skip = TwoHostsWithAvahi(hosts, avahi, AnnsAvahi::BusOnly)) {
    GTEST_SKIP() << *skip;
  }
  std::string problem;
  UserDesk desk;
  UserProgram copies[2];
  for (int side : {ANN, BOB}) {
    ASSERT_TRUE(StartCopy(copies[side], hosts, side, avahi[side])) << copies[side].Output();
  }
  UserProgram& ann = copies[ANN];
  unsigned long config = 0;
  unsigned long network = 0;
  OpenNetworkCopies(desk, ann, &config, &network);
  if (HasFatalFailure()) {
    return;
  }
  EXPECT_TRUE(ann.WaitForDebugLine(
      "Copies on the network: No Avahi daemon on the system bus: copies on the network cannot be "
      "found"))
      << ann.DebugLog();
  desk.Step("no-daemon", {&ann});

  // The daemon comes: this copy is announced and the peer found.
  ASSERT_TRUE(avahi[ANN].StartDaemon(hosts.NamespacePath(ANN), hosts.HostName(ANN), &problem))
      << problem;
  EXPECT_TRUE(ann.WaitForDebugLine(FoundLine(NAMES[BOB], hosts.Address(BOB)), FOUND_WITHIN))
      << ann.DebugLog();
  std::string seen;
  EXPECT_TRUE(AnnouncementSeen(hosts, ANN, BOB, avahi[BOB], &seen)) << seen;
  desk.Step("daemon-came", {&ann});

  // Switched off, this copy's announcement is withdrawn at once; switched
  // on, it is made again.
  ASSERT_TRUE(desk.ClickCheckBox(network, Control(DLG_NETWORK_COPIES, NETWORK_ANNOUNCE)));
  EXPECT_TRUE(AnnouncementSeen(hosts, ANN, BOB, avahi[BOB], &seen, false)) << seen;
  desk.Step("announcement-withdrawn", {&ann});
  ASSERT_TRUE(desk.ClickCheckBox(network, Control(DLG_NETWORK_COPIES, NETWORK_ANNOUNCE)));
  EXPECT_TRUE(AnnouncementSeen(hosts, ANN, BOB, avahi[BOB], &seen)) << seen;

  // The peer ends: it goes from the list.
  ExitFromMainWindow(desk, copies[BOB]);
  EXPECT_TRUE(ann.WaitForDebugLine(
      std::string("Gone from the network [") + NAMES[BOB] + "] [" + hosts.Address(BOB) + "]",
      FOUND_WITHIN))
      << ann.DebugLog();
  EXPECT_TRUE(ann.WaitForDebugLine("Copies on the network: No copies found on the network yet"))
      << ann.DebugLog();
  desk.Step("peer-gone", {&ann});
  ASSERT_TRUE(desk.ClickControl(network, Control(DLG_NETWORK_COPIES, NETWORK_CLOSE)));
  ASSERT_TRUE(WaitForNoWindow(ann.Pid(), NETWORK_TITLE));
  ASSERT_TRUE(desk.ClickControl(config, Control(DLG_CONFIG, CONFIG_DONE)));
  ASSERT_TRUE(WaitForNoWindow(ann.Pid(), "^Configure Jotnet/2$"));
  ExitFromMainWindow(desk, ann);
}

// Two copies of users of the same name: the one announced second takes the
// name the daemon proposes, and each still finds the other.
TEST(Discovery, TwoCopiesOfOneNameAreAnnouncedUnderTwoNames) {
  if (!ToolInstalled("avahi-browse")) {
    GTEST_SKIP() << "avahi-browse (avahi-utils) is not installed";
  }
  HostPair hosts;
  AvahiHost avahi[2];
  if (const auto skip = TwoHostsWithAvahi(hosts, avahi)) {
    GTEST_SKIP() << *skip;
  }
  UserProgram copies[2];
  for (int side : {ANN, BOB}) {
    copies[side].WriteSetting("MyName", NAMES[ANN]);
    copies[side].WriteSetting("DebugLog", "Yes");
    ASSERT_TRUE(copies[side].Start({.networkNamespace = hosts.NamespacePath(side),
                                    .hostsFile = hosts.HostsFile(side),
                                    .platform = "offscreen",
                                    .systemBus = avahi[side].BusAddress()}))
        << copies[side].Output();
    ASSERT_TRUE(WaitUntil([&] { return copies[side].Listening(NOTE_PORT); }));
    // One after the other, so that the second meets the first's name.
    std::string seen;
    EXPECT_TRUE(WaitUntil(
        [&] {
          seen = Browse(hosts, side, avahi[side]);
          return seen.find(std::string(";") + hosts.HostName(side) + ".local;") !=
                 std::string::npos;
        },
        FOUND_WITHIN))
        << seen;
  }
  std::string seen;
  const std::string second = std::string(NAMES[ANN]) + " #2";
  EXPECT_TRUE(WaitUntil(
      [&] {
        seen = Browse(hosts, ANN, avahi[ANN]);
        return seen.find(ResolvedLine(hosts, ANN, NAMES[ANN], NAMES[ANN])) != std::string::npos &&
               seen.find(ResolvedLine(hosts, BOB, second, NAMES[ANN])) != std::string::npos;
      },
      FOUND_WITHIN))
      << seen;
  for (UserProgram& copy : copies) {
    kill(copy.Pid(), SIGTERM);
    EXPECT_EQ(copy.WaitForExit(), 0) << copy.Output();
  }
}

}  // namespace
}  // namespace user_test
