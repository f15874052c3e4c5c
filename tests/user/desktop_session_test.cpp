// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The program among the desktop's other parts, each started by the test: a
// session bus of its own (a second start on a served port hands over to the
// copy there; a port held by another program is told in a box), a tray
// (trayer: a click on the icon brings the main window back), and a Wayland
// compositor (weston's headless backend: the program starts, receives and
// ends on SIGTERM). A part that cannot be started here skips its test,
// saying why.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "settings/profile.h"
#include "tests/user/desktop_parts.h"
#include "tests/user/test_peer.h"
#include "tests/user/tool_run.h"
#include "tests/user/user_actions.h"
#include "tests/user/user_checks.h"

namespace user_test {
namespace {

using program_copy::NoteMessage;
using std::chrono::seconds;

constexpr const char* USER = "Ann Smith";
constexpr const char* PORT_TAKEN_TITLE = "^Jotnet/2: port in use$";

// The settings are written for the port the copy will run on, and before its Start, since the
// tests here start a copy only after preparing it. DebugLog has to be on for the tests that wait
// for lines in the debug log.
void PrepareCopy(UserProgram& program, const std::string& port) {
  program.WriteSetting("MyName", USER, port);
  program.WriteSetting("DebugLog", "Yes", port);
}

// False for every state but Iconic, so a window that is gone or withdrawn also counts as not
// minimised. The tests that wait for a window to come back therefore ask for IsMapped as well.
bool Minimised(unsigned long window) {
  return IcccmState(window) == "Iconic";
}

TEST(DesktopSession, ASecondStartOnAServedPortBringsTheFirstCopyForwardAndEndsWithStatus0) {
  // Declared first and so destroyed last: the bus outlives the copies that are connected to it.
  PrivateSessionBus bus;
  if (bus.Address().empty()) {
    GTEST_SKIP() << "no dbus-daemon could be started";
  }
  UserDesk desk;
  const ReservedPort reserved;
  const std::string port = std::to_string(reserved.Number());
  UserProgram first;
  PrepareCopy(first, port);
  ASSERT_TRUE(first.Start({.portArgument = port, .sessionBus = bus.Address()})) << first.Output();
  // The name on the bus is how the second copy can find the first, so the second is started only
  // once it is owned. The port is part of the name: a copy on port 40000 owns
  // org.jotnet2.Jotnet2.Port40000.
  ASSERT_TRUE(first.WaitForDebugLine("Owning org.jotnet2.Jotnet2.Port" + port)) << first.DebugLog();
  const unsigned long main = MainWindow(first);
  ASSERT_NE(main, 0u) << WindowTitles(first.Pid());
  // Minimised first, so that coming forward is a change the test can see; a window still on the
  // screen would pass the later check by itself.
  ASSERT_TRUE(desk.ClickFrameButton(main, FrameButton::Minimise));
  ASSERT_TRUE(WaitUntil([&] { return Minimised(main); }, seconds(10))) << IcccmState(main);
  desk.Step("first-copy-minimised", {&first});

  UserProgram second;
  PrepareCopy(second, port);
  // The result of Start is not checked: this copy is meant to end by itself, and its exit status
  // and output are what counts.
  second.Start({.portArgument = port, .sessionBus = bus.Address()});
  EXPECT_EQ(second.WaitForExit(), 0) << second.Output();
  EXPECT_NE(second.Output().find("already runs on port " + port), std::string::npos)
      << second.Output();
  EXPECT_TRUE(WaitUntil([&] { return !Minimised(main) && IsMapped(main); }, seconds(10)))
      << IcccmState(main);
  desk.Step("first-copy-brought-forward", {&first});
  EXPECT_TRUE(first.Running());
  ExitFromMainWindow(desk, first);
}

TEST(DesktopSession, AStartOnAPortHeldByAnotherProgramSaysSoInABoxAndOnStandardError) {
  PrivateSessionBus bus;
  if (bus.Address().empty()) {
    GTEST_SKIP() << "no dbus-daemon could be started";
  }
  const ReservedPort reserved;
  const int port = reserved.Number();
  const int listening = ListeningSocket("0.0.0.0", port);
  ASSERT_GE(listening, 0);
  // The holder gets the socket and nothing of the session bus, so unlike in the test above there
  // is no copy to hand over to.
  TestPeer holder(listening, TestPeer::Answer::Ok);
  UserDesk desk;
  UserProgram program;
  PrepareCopy(program, std::to_string(port));
  // Start has to succeed although the port is taken: the program goes on running without
  // receiving.
  ASSERT_TRUE(program.Start({.portArgument = std::to_string(port), .sessionBus = bus.Address()}))
      << program.Output();
  const unsigned long box = WaitForWindow(program.Pid(), PORT_TAKEN_TITLE);
  ASSERT_NE(box, 0u) << WindowTitles(program.Pid());
  desk.Step("port-taken-box", {&program});
  // The box is matched by its title alone; the wording is checked in the program's output, with a
  // newline after it so that the sentence has to end its line.
  const std::string said = "Port " + std::to_string(port) +
                           " is already in use by another program: this copy of Jotnet/2 will "
                           "not receive notes (it can still send them).";
  EXPECT_NE(program.Output().find(said + "\n"), std::string::npos) << program.Output();
  // The key goes to the window that has the focus, so the box is activated before Return is
  // pressed.
  ASSERT_TRUE(Activate(box));
  ASSERT_TRUE(PressKey("Return"));
  EXPECT_TRUE(WaitForNoWindow(program.Pid(), PORT_TAKEN_TITLE));
  EXPECT_TRUE(program.Running());
  ExitFromMainWindow(desk, program);
}

TEST(DesktopSession, AnEntryWithAPortOfItsOwnReachesASecondCopyOnThatPort) {
  UserDesk desk;
  const ReservedPort reservedOwn;
  const std::string ownPort = std::to_string(reservedOwn.Number());
  const ReservedPort reservedOther;
  const std::string otherPort = std::to_string(reservedOther.Number());
  UserProgram sender;
  PrepareCopy(sender, ownPort);
  sender.WriteSetting("Default6711", "No", ownPort);
  sender.WriteNames({{"Second Copy", "127.0.0.1"}});
  // WriteNames gives the entry its name and address; the port is added after it under the same
  // number, so Port0001 belongs to the first entry, Second Copy.
  ProfileWrite(NAMES_SECTION, "Port0001", otherPort.c_str(),
               (sender.Folder() + "/Jotnet2.INI").c_str());
  UserProgram receiver;
  PrepareCopy(receiver, otherPort);
  receiver.WriteSetting("Beep", "No", otherPort);
  ASSERT_TRUE(receiver.Start({.portArgument = otherPort})) << receiver.Output();
  ASSERT_TRUE(sender.Start({.portArgument = ownPort})) << sender.Output();
  // A note sent before the receiver listens would be refused, so the test waits for the port
  // first.
  ASSERT_TRUE(WaitUntil([&] { return receiver.Listening(std::stoi(otherPort)); }));

  unsigned long sendNote = 0;
  SendFromMainWindow(desk, sender, "To the other copy", &sendNote);
  EXPECT_NE(WaitForWindow(receiver.Pid(), "^Note # 1 @ "), 0u) << WindowTitles(receiver.Pid());
  // The log's lines end in CR LF. With the line ends on both sides, the text is found only as a
  // whole line, not inside a longer one.
  EXPECT_TRUE(WaitUntil([&] {
    return receiver.NoteLog().find("\r\nTo the other copy\r\n") != std::string::npos;
  })) << receiver.NoteLog();
  EXPECT_TRUE(
      sender.WaitForDebugLine(StatusDebugLine(ST_SENT, MessageLength(USER, "To the other copy"))))
      << sender.DebugLog();
  desk.Step("note-on-the-entrys-port", {&sender, &receiver});
  CloseSendNote(desk, sender, sendNote);
  ExitFromMainWindow(desk, sender);
}

// A port on 127.0.0.1 bound and never listened on: connections to it are
// refused while the test holds it.
int ClosedPort(int* socketOut) {
  *socketOut = ::socket(AF_INET, SOCK_STREAM, 0);
  // The port stays 0, which makes bind take a free port of the kernel's choice; getsockname then
  // tells which one. The socket is handed to the caller, who keeps it open for as long as the port
  // must stay closed to connections, and then closes it.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(*socketOut, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(*socketOut, reinterpret_cast<sockaddr*>(&address), &length);
  return ntohs(address.sin_port);
}

TEST(DesktopSession, ANoteNotDeliveredAfterSendNoteClosedShowsInTheDesktopsNotifications) {
  if (!ToolInstalled("dunst")) {
    GTEST_SKIP() << "dunst is not installed";
  }
  PrivateSessionBus bus;
  if (bus.Address().empty()) {
    GTEST_SKIP() << "no dbus-daemon could be started";
  }
  const std::string folder = MakeFolder("/tmp/jotnet2-dunst-XXXXXX");
  // dunst is given the private bus, the same one the program gets below, so the program's
  // notification reaches this dunst and not one on the user's own session.
  BackgroundTool server({"dunst"}, folder + "/dunst.log",
                        {"DBUS_SESSION_BUS_ADDRESS=" + bus.Address()});
  int holder = -1;
  const std::string closed = std::to_string(ClosedPort(&holder));
  UserDesk desk;
  const ReservedPort reserved;
  const std::string port = std::to_string(reserved.Number());
  UserProgram program;
  PrepareCopy(program, port);
  program.WriteSetting("Default6711", "No", port);
  program.WriteSetting("LastNameFirst", "No", port);
  // With this setting the Send Note window closes by itself after sending, so the failure comes
  // when that window is gone. This is also why the test waits for the window to vanish and does
  // not call CloseSendNote.
  program.WriteSetting("CloseAfterSend", "Yes", port);
  program.WriteNames({{"Second Copy", "127.0.0.1"}});
  ProfileWrite(NAMES_SECTION, "Port0001", closed.c_str(),
               (program.Folder() + "/Jotnet2.INI").c_str());
  ASSERT_TRUE(program.Start({.portArgument = port, .sessionBus = bus.Address()}))
      << program.Output();
  // Looked at only after the program has started, by when a dunst that cannot run has had time to
  // end; its log then gives the reason for the skip.
  if (!server.Running()) {
    GTEST_SKIP() << "dunst could not be started: "
                 << program_copy::ReadWholeFile(folder + "/dunst.log");
  }
  unsigned long sendNote = 0;
  SendFromMainWindow(desk, program, "Lunch at one?", &sendNote);
  EXPECT_TRUE(WaitForNoWindow(program.Pid(), "^Send Note$"));
  EXPECT_TRUE(program.WaitForDebugLine(
      "Note to Second Copy not delivered: Cannot connect (127.0.0.1, port " + closed + ")"))
      << program.DebugLog();
  // dunst shows it in a window of its own.
  EXPECT_TRUE(WaitUntil(
      [] {
        // xdotool search ends with status 0 only when a window matched, so the status alone
        // answers the question.
        return RunTool({"xdotool", "search", "--onlyvisible", "--class", "Dunst"}).status == 0;
      },
      seconds(10)))
      << WindowTree();
  desk.Step("failed-delivery-notification", {&program});
  ExitFromMainWindow(desk, program);
  ::close(holder);
  // With an error code remove_all does not throw, so a folder that cannot be removed does not fail
  // the test.
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

TEST(DesktopSession, AClickOnTheTrayIconBringsTheMinimisedMainWindowBack) {
  if (!ToolInstalled("trayer")) {
    GTEST_SKIP() << "trayer is not installed";
  }
  const std::string folder = MakeFolder("/tmp/jotnet2-tray-XXXXXX");
  // The width type "request" lets the tray's width follow its icons. The wait for a wider tray
  // below depends on it to tell that the icon has docked.
  BackgroundTool tray({"trayer", "--edge", "top", "--align", "right", "--widthtype", "request",
                       "--height", "32", "--SetDockType", "true", "--transparent", "false"},
                      folder + "/trayer.log");
  // The tray is there before the program looks for one at its start.
  if (TrayWindow(1) == 0 || !tray.Running()) {
    GTEST_SKIP() << "trayer could not be started: "
                 << program_copy::ReadWholeFile(folder + "/trayer.log");
  }
  UserDesk desk;
  const ReservedPort reserved;
  const std::string port = std::to_string(reserved.Number());
  UserProgram program;
  PrepareCopy(program, port);
  program.WriteSetting("TrayIcon", "Yes", port);
  ASSERT_TRUE(program.Start({.portArgument = port})) << program.Output();
  const unsigned long main = MainWindow(program);
  ASSERT_NE(main, 0u) << WindowTitles(program.Pid());
  // Docked, the icon makes the tray as wide as itself.
  const unsigned long trayWindow = TrayWindow(16);
  ASSERT_NE(trayWindow, 0u) << program.DebugLog() << WindowTree();
  const Rect icon = *ClientRect(trayWindow);
  ASSERT_TRUE(desk.ClickFrameButton(main, FrameButton::Minimise));
  // The click must find the window minimised, or the check after it would pass without the click
  // having done anything.
  ASSERT_TRUE(WaitUntil([&] { return Minimised(main); }, seconds(10))) << IcccmState(main);
  desk.Step("minimised-beside-the-tray", {&program});

  // The tray's rectangle stands for the icon's, and the click goes to its middle: a tray 24 wide
  // and 32 high at 1000, 0 is clicked at 1012, 16.
  ASSERT_TRUE(Click(icon.x + icon.width / 2, icon.y + icon.height / 2));
  EXPECT_TRUE(WaitUntil([&] { return !Minimised(main) && IsMapped(main); }, seconds(10)))
      << IcccmState(main);
  desk.Step("brought-back-by-the-tray", {&program});
  ExitFromMainWindow(desk, program);
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

// weston with its headless backend, its socket in a runtime folder of its
// own; WAYLAND_DISPLAY names the socket by its path while it runs.
class HeadlessCompositor {
 public:
  // A failure is not thrown but left in problem_, which the test reads before it goes on.
  // WAYLAND_DISPLAY is set only when the compositor's socket is there.
  HeadlessCompositor() : folder_(MakeFolder("/tmp/jotnet2-weston-XXXXXX")) {
    if (folder_.empty() || !ToolInstalled("weston")) {
      problem_ = "weston is not installed";
      return;
    }
    compositor_ = std::make_unique<BackgroundTool>(
        // Drawn in memory, and open to the screenshooter, for the steps' pictures.
        std::vector<std::string>{"weston", "--backend=headless-backend.so", "--use-pixman",
                                 "--debug", "--socket=wayland-test", "--idle-time=0"},
        folder_ + "/weston.log", std::vector<std::string>{"XDG_RUNTIME_DIR=" + folder_});
    // weston makes its socket in XDG_RUNTIME_DIR under the name given by --socket, so the file's
    // appearance shows that clients can be started.
    const std::string socket = folder_ + "/wayland-test";
    if (!WaitUntil([&] { return std::filesystem::exists(socket); }, seconds(10))) {
      problem_ = "weston did not start: " + program_copy::ReadWholeFile(folder_ + "/weston.log");
      return;
    }
    // An absolute path makes a Wayland client ignore XDG_RUNTIME_DIR, so the program needs no
    // runtime folder setting. The variable is set in the test's own process, so the compositor has
    // to be made before the program that inherits it.
    setenv("WAYLAND_DISPLAY", socket.c_str(), 1);
  }
  // The compositor ends before its folder is removed, as its socket and log are in there. After a
  // failed start compositor_ may be null, and reset then does nothing.
  ~HeadlessCompositor() {
    unsetenv("WAYLAND_DISPLAY");
    compositor_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  // Empty once weston runs.
  const std::string& Problem() const { return problem_; }

  // A picture of the compositor's screen as path; false when none could be
  // taken (the pictures are a record, not a check).
  bool Screenshot(const std::string& path) const {
    // The screenshooter chooses the file's name itself and writes to the current folder. In a
    // folder of its own the picture can be found without knowing that name.
    const std::string shot = folder_ + "/shot";
    std::filesystem::create_directory(shot);
    RunTool({"sh", "-c",
             "cd '" + shot + "' && XDG_RUNTIME_DIR='" + folder_ +
                 "' WAYLAND_DISPLAY=wayland-test weston-screenshooter"});
    std::error_code failed;
    // The loop returns at its first entry. An empty folder, or one that cannot be read, gives no
    // entry and ends in false.
    for (const auto& entry : std::filesystem::directory_iterator(shot, failed)) {
      return std::filesystem::copy_file(entry.path(), path,
                                        std::filesystem::copy_options::overwrite_existing, failed);
    }
    return false;
  }

 private:
  std::string folder_;
  std::string problem_;
  // Null until weston is known to be installed, which is why it is a pointer and not a plain
  // member.
  std::unique_ptr<BackgroundTool> compositor_;
};

TEST(DesktopSession, UnderWaylandTheProgramStartsReceivesAndEndsOnSigterm) {
  // Comes before the program, which needs WAYLAND_DISPLAY at its start, and is destroyed after it.
  HeadlessCompositor compositor;
  if (!compositor.Problem().empty()) {
    GTEST_SKIP() << compositor.Problem();
  }
  const ReservedPort reserved;
  const int port = reserved.Number();
  UserProgram program;
  PrepareCopy(program, std::to_string(port));
  program.WriteSetting("Beep", "No", std::to_string(port));
  ASSERT_TRUE(program.Start({.portArgument = std::to_string(port), .platform = "wayland"}))
      << program.Output();
  ASSERT_TRUE(WaitUntil([&] { return program.Listening(port); })) << program.Output();

  EXPECT_EQ(ExchangeNote("127.0.0.1", port, NoteMessage("Bob Jones", "Over Wayland")), "OK\r\n");
  // The note's window logs the note as it shows it.
  EXPECT_TRUE(WaitUntil([&] {
    return program.NoteLog().find("\r\nOver Wayland\r\n") != std::string::npos;
  })) << program.NoteLog();
  // Made only for its folder, where the picture is put; no window is clicked in this test.
  UserDesk desk;
  compositor.Screenshot(desk.Folder() + "/01-note-under-wayland.png");

  ASSERT_EQ(kill(program.Pid(), SIGTERM), 0);
  // Status 0 shows that the program ended in its regular way; a process killed by the signal
  // itself would have no such exit status. The position store is read after the end, when the
  // program has had its chance to write it.
  EXPECT_EQ(program.WaitForExit(seconds(10)), 0) << program.Output();
  // The compositor placed the window; the store keeps its size, no place.
  const std::string store = program.PositionStore();
  EXPECT_NE(store.find("cx="), std::string::npos) << store;
  // The newline matters: a plain "x=" would also be found inside "cx=", which the line above
  // requires to be there.
  EXPECT_EQ(store.find("\nx="), std::string::npos) << store;
}

}  // namespace
}  // namespace user_test
