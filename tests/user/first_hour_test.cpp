// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A user's first hour with the program, on the keyboard as much as with
// the mouse: the name typed at once at the first start, a note typed at
// once and sent with Ctrl+Enter, a reply typed below the quote, Escape
// closing each window, Tab following the screen, every frame on the
// screen, and a Send Note window made larger.
#include <gtest/gtest.h>

#include <csignal>
#include <sstream>
#include <thread>

#include "resources/resource_ids.h"
#include "tests/user/test_peer.h"
#include "tests/user/tool_run.h"
#include "tests/user/user_actions.h"
#include "tests/user/user_checks.h"
#include "tests/user/user_desk.h"

namespace user_test {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr const char* LOOPBACK = "127.0.0.1";
constexpr const char* USER = "Ann Smith";
// The screen of the tests' desktop (x_session.cpp).
constexpr Rect SCREEN = {0, 0, 1280, 800};

std::string Port(int port) {
  return std::to_string(port);
}

// A copy that knows its user, logs, and has an entry for itself.
void PrepareNamedCopy(UserProgram& program, const std::string& port,
                      const std::vector<std::pair<std::string, std::string>>& settings = {}) {
  program.WriteSetting("MyName", USER, port);
  program.WriteSetting("DebugLog", "Yes", port);
  program.WriteSetting("ReverseLookup", "No", port);
  for (const auto& [key, value] : settings) {
    program.WriteSetting(key, value, port);
  }
  program.WriteNames({{USER, LOOPBACK}});
}

// The window's frame, title bar included, lies whole on the screen.
void ExpectFrameOnScreen(unsigned long window, const std::string& what) {
  const std::optional<Rect> client = SettledClientRect(window);
  const std::optional<FrameExtents> frame = Frame(window);
  ASSERT_TRUE(client && frame) << what << ": the window is gone";
  const Rect outer = {client->x - frame->left, client->y - frame->top,
                      client->width + frame->left + frame->right,
                      client->height + frame->top + frame->bottom};
  EXPECT_TRUE(outer.x >= SCREEN.x && outer.y >= SCREEN.y && outer.Right() <= SCREEN.Right() &&
              outer.Bottom() <= SCREEN.Bottom())
      << what << ": frame " << outer.width << "x" << outer.height << "+" << outer.x << "+"
      << outer.y << " leaves the screen";
}

// A note from the test to the copy, as a peer on this machine sends it;
// the window it opens.
unsigned long NoteFromPeer(UserProgram& program, int port, int number, const std::string& note) {
  const std::string name = "Bob";
  char lengths[16];
  std::snprintf(lengths, sizeof lengths, "%04zu", name.size());
  std::string message = lengths + name;
  std::snprintf(lengths, sizeof lengths, "%04zu", note.size());
  message += lengths + note;
  EXPECT_TRUE(ExchangeNote(LOOPBACK, port, message).has_value());
  return WaitForWindow(program.Pid(), "^Note # " + std::to_string(number) + " @ ");
}

// Presses the keys of a list such as "Tab shift+Tab", one after another.
bool PressKeys(const std::string& keys) {
  std::istringstream list(keys);
  for (std::string key; list >> key;) {
    if (!PressKey(key)) {
      return false;
    }
  }
  return true;
}

std::vector<std::string> Received(const UserProgram& program) {
  return EntriesStartingWith(program.NoteLog(), RECEIVED_HEAD);
}

// The note text of a received-note entry: its last line.
std::string NoteOf(const std::string& entry) {
  const std::string body = entry.substr(0, entry.size() - 2);
  const std::size_t line = body.rfind("\r\n");
  return line == std::string::npos ? body : body.substr(line + 2);
}

// Each test has the desktop, a copy of the program and a port of its own.
class FirstHour : public testing::Test {
 protected:
  // Starts the copy as PrepareNamedCopy leaves it (with the settings given)
  // on the test's port; its main window, or 0 with the failure told.
  unsigned long StartNamedCopy(
      const std::vector<std::pair<std::string, std::string>>& settings = {},
      const std::vector<std::string>& environment = {}) {
    PrepareNamedCopy(program_, Port(port_), settings);
    return StartCopy(environment);
  }
  // Starts the copy as the test has prepared it.
  unsigned long StartCopy(const std::vector<std::string>& environment = {}) {
    if (!program_.Start({.portArgument = Port(port_), .environment = environment})) {
      ADD_FAILURE() << program_.Output();
      return 0;
    }
    const unsigned long main = MainWindow(program_);
    EXPECT_NE(main, 0u) << WindowTitles(program_.Pid());
    return main;
  }

  UserDesk desk_;
  UserProgram program_;
  const ReservedPort reserved_;
  const int port_ = reserved_.Number();
};

TEST_F(FirstHour, TheNameTypedAtOnceAtTheFirstStartAndEnterSaveIt) {
  ASSERT_TRUE(program_.Start({.portArgument = Port(port_)})) << program_.Output();
  const unsigned long prompt = WaitForWindow(program_.Pid(), "^Name not Set$");
  ASSERT_NE(prompt, 0u) << WindowTitles(program_.Pid());
  ExpectFrameOnScreen(prompt, "the name prompt");
  ASSERT_TRUE(Activate(prompt));
  ASSERT_TRUE(PressKey("Return"));
  const unsigned long config = WaitForWindow(program_.Pid(), "^Configure Jotnet/2$");
  ASSERT_NE(config, 0u) << WindowTitles(program_.Pid());
  ExpectFrameOnScreen(config, "the configuration window at the first start");
  ExpectFrameOnScreen(MainWindow(program_), "the main window at the first start");

  // Enter with no name yet: the window stays, saying why.
  ASSERT_TRUE(PressKey("Return"));
  std::this_thread::sleep_for(NOTHING_HAPPENS);  // Proves the window did not close.
  EXPECT_TRUE(IsMapped(config)) << "Done was taken without a name";
  desk_.Step("first-start-name-wanted", {&program_});

  // Typed at once, with no click: the name goes into the name field.
  ASSERT_TRUE(TypeText(USER));
  desk_.Step("first-start", {&program_});
  ASSERT_TRUE(PressKey("Return"));
  ASSERT_TRUE(WaitForNoWindow(program_.Pid(), "^Configure Jotnet/2$")) << "Enter is Done";
  EXPECT_NE(program_.Profile().find(std::string("MyName=") + USER), std::string::npos)
      << program_.Profile();
  ExitFromMainWindow(desk_, program_);
}

TEST_F(FirstHour, ANoteTypedAtOnceGoesWithCtrlEnterAndAReplyIsTypedBelowTheQuote) {
  // The copy writes to itself ("Myself", listed first); the reply goes to
  // the copy of the note's writer, played by the test.
  const int listening = ListeningSocket(LOOPBACK, 0);
  ASSERT_GE(listening, 0);
  const int writerPort = BoundPort(listening);
  TestPeer writer(listening, TestPeer::Answer::Ok);
  PrepareNamedCopy(program_, Port(port_), {{"Default6711", "No"}});
  program_.WriteNames({{"Myself", LOOPBACK}, {USER, "localhost"}});
  program_.WriteNamePort(1, port_);
  program_.WriteNamePort(2, writerPort);
  const unsigned long main = StartCopy();
  ASSERT_NE(main, 0u);
  ASSERT_TRUE(desk_.ClickControl(main, Control(DLG_MAIN, MAIN_SEND)));
  const unsigned long sendNote = WaitForWindow(program_.Pid(), "^Send Note$");
  ASSERT_NE(sendNote, 0u) << WindowTitles(program_.Pid());

  // Blanks first: the focus is in the note, so none of them presses Send.
  const std::string note = "  Lunch at one?";
  ASSERT_TRUE(TypeText(note));
  std::this_thread::sleep_for(NOTHING_HAPPENS);  // Proves nothing was sent.
  EXPECT_TRUE(EntriesStartingWith(program_.NoteLog(), SENT_HEAD).empty()) << program_.NoteLog();
  desk_.Step("note-typed-at-once", {&program_});
  ASSERT_TRUE(PressKey("ctrl+Return"));
  const unsigned long received = WaitForWindow(program_.Pid(), "^Note # 1 @ ");
  ASSERT_NE(received, 0u) << WindowTitles(program_.Pid());
  ASSERT_TRUE(WaitUntil([&] { return Received(program_).size() == 1; })) << program_.NoteLog();
  EXPECT_EQ(NoteOf(Received(program_)[0]), note);
  EXPECT_EQ(EntriesStartingWith(program_.NoteLog(), SENT_HEAD).size(), 1u);

  // Reply Include: what is typed at once goes below the separator, and
  // Ctrl+Enter sends it.
  const int freedBeforeReply = FreedRecords(program_);
  ASSERT_TRUE(desk_.ClickControl(received, Control(DLG_RECEIVED_NOTE, RECEIVED_REPLY_INCLUDE)));
  const unsigned long reply = WaitForWindow(program_.Pid(), "^Reply To:$");
  ASSERT_NE(reply, 0u) << WindowTitles(program_.Pid());
  // Typed once the reply window has the quote and the focus.
  ASSERT_TRUE(WaitUntil([&] { return FreedRecords(program_) > freedBeforeReply; }))
      << "the reply window took no quote";
  ASSERT_TRUE(WaitUntil([&] { return IsActive(reply); })) << "the reply window is not active";
  ASSERT_TRUE(TypeText("Yes, see you"));
  desk_.Step("reply-typed-below-the-quote", {&program_});
  ASSERT_TRUE(PressKey("ctrl+Return"));
  ASSERT_TRUE(WaitUntil([&] { return writer.Messages().size() == 1; }));
  const std::string replied = writer.Messages()[0];
  EXPECT_NE(replied.find(note + "\r\n------- Reply ------\r\nYes, see you"), std::string::npos)
      << replied;
  EXPECT_EQ(Received(program_).size(), 1u) << "the reply came back to the copy itself";
  kill(program_.Pid(), SIGTERM);
  EXPECT_EQ(program_.WaitForExit(), 0);
}

TEST_F(FirstHour, EscapeClosesEachWindowThatShowsOrWritesANote) {
  const unsigned long main =
      StartNamedCopy({{"AutoReply", "Yes"}, {"AutoText", "Out to lunch"}, {"ClearAuto", "0"}});
  ASSERT_NE(main, 0u);
  unsigned long sendNote = 0;
  SendFromMainWindow(desk_, program_, "Anyone there?", &sendNote);
  const unsigned long autoReply = WaitForWindow(program_.Pid(), "^AutoReply # 1 @ ");
  const unsigned long received = WaitForWindow(program_.Pid(), "^Note # 1 @ ");
  ASSERT_TRUE(autoReply != 0 && received != 0) << WindowTitles(program_.Pid());
  ASSERT_TRUE(desk_.ClickControl(received, Control(DLG_RECEIVED_NOTE, RECEIVED_REPLY)));
  const unsigned long reply = WaitForWindow(program_.Pid(), "^Reply To:$");
  ASSERT_NE(reply, 0u) << WindowTitles(program_.Pid());
  desk_.Step("windows-to-close", {&program_});

  const struct {
    const char* title;
    unsigned long window;
  } windows[] = {{"^Reply To:$", reply},
                 {"^Note # 1 @ ", received},
                 {"^AutoReply # 1 @ ", autoReply},
                 {"^Send Note$", sendNote}};
  for (const auto& each : windows) {
    SCOPED_TRACE(each.title);
    ASSERT_TRUE(Activate(each.window));
    ASSERT_TRUE(PressKey("Escape"));
    EXPECT_TRUE(WaitForNoWindow(program_.Pid(), each.title, seconds(10)));
  }
  ASSERT_TRUE(desk_.ClickControl(main, Control(DLG_MAIN, MAIN_ABOUT)));
  const unsigned long about = WaitForWindow(program_.Pid(), "^About Jotnet/2$");
  ASSERT_NE(about, 0u) << WindowTitles(program_.Pid());
  ASSERT_TRUE(Activate(about));
  ASSERT_TRUE(PressKey("Escape"));
  EXPECT_TRUE(WaitForNoWindow(program_.Pid(), "^About Jotnet/2$", seconds(10)));
  ExitFromMainWindow(desk_, program_);
}

// Keys pressed in a window just opened, then Space on the control they
// reached; what that control does shows which one it was.
struct TabCase {
  const char* keys;
  const char* reached;
};

TEST_F(FirstHour, TabFollowsTheScreenInTheReceivedNoteAndSendNoteWindows) {
  ASSERT_NE(StartNamedCopy(), 0u);

  // On screen, left to right: Reply Include, Reply, Close; the focus
  // starts in the note above them.
  const TabCase receivedCases[] = {
      {"Tab", "Reply Include"},
      {"Tab Tab", "Reply"},
      {"Tab Tab Tab", "Close"},
      {"Tab Tab Tab shift+Tab", "Reply"},
  };
  int number = 0;
  for (const TabCase& c : receivedCases) {
    SCOPED_TRACE(c.keys);
    const int freedEarlier = FreedRecords(program_);
    const unsigned long note = NoteFromPeer(program_, port_, ++number, "Tab me");
    ASSERT_NE(note, 0u) << WindowTitles(program_.Pid());
    ASSERT_TRUE(WaitUntil([&] { return FreedRecords(program_) == freedEarlier + 1; }));
    const int freedBefore = FreedRecords(program_);
    ASSERT_TRUE(Activate(note));
    ASSERT_TRUE(PressKeys(c.keys));
    ASSERT_TRUE(PressKey("space"));
    // Space closed the note or opened a reply to it, whichever shows first.
    const std::string noteTitle = "^Note # " + std::to_string(number) + " @ ";
    std::string reached;
    WaitUntil(
        [&] {
          reached = !ShowsWindow(program_.Pid(), noteTitle)      ? "Close"
                    : ShowsWindow(program_.Pid(), "^Reply To:$") ? "Reply"
                                                                 : "";
          return !reached.empty();
        },
        seconds(10));
    if (reached == "Reply") {
      // Reply Include's quote is taken at once; for Reply, the wait proves
      // that none comes.
      if (WaitUntil([&] { return FreedRecords(program_) > freedBefore; }, NOTHING_HAPPENS)) {
        reached = "Reply Include";
      }
      ASSERT_TRUE(PressKey("Escape"));
      ASSERT_TRUE(WaitForNoWindow(program_.Pid(), "^Reply To:$"));
      ASSERT_TRUE(Activate(note));
      ASSERT_TRUE(PressKey("Escape"));
    }
    EXPECT_EQ(reached, c.reached);
  }

  // Top to bottom: the list, the note, then Send and Close on the bottom
  // row; the focus starts in the note.
  const TabCase sendNoteCases[] = {
      {"Tab", "Send"},
      {"Tab Tab", "Close"},
      {"shift+Tab shift+Tab", "Close"},
  };
  for (const TabCase& c : sendNoteCases) {
    SCOPED_TRACE(c.keys);
    const std::size_t sentBefore = EntriesStartingWith(program_.NoteLog(), SENT_HEAD).size();
    const unsigned long main = MainWindow(program_);
    ASSERT_TRUE(desk_.ClickControl(main, Control(DLG_MAIN, MAIN_SEND)));
    const unsigned long sendNote = WaitForWindow(program_.Pid(), "^Send Note$");
    ASSERT_NE(sendNote, 0u) << WindowTitles(program_.Pid());
    ASSERT_TRUE(PressKeys(c.keys));
    ASSERT_TRUE(PressKey("space"));
    // Space closed the window or sent the note, whichever shows first.
    std::string reached;
    WaitUntil(
        [&] {
          reached = !ShowsWindow(program_.Pid(), "^Send Note$") ? "Close"
                    : EntriesStartingWith(program_.NoteLog(), SENT_HEAD).size() > sentBefore
                        ? "Send"
                        : "";
          return !reached.empty();
        },
        seconds(10));
    if (reached == "Send") {
      ASSERT_TRUE(Activate(sendNote));
      ASSERT_TRUE(PressKey("Escape"));
      ASSERT_TRUE(WaitForNoWindow(program_.Pid(), "^Send Note$"));
    }
    EXPECT_EQ(reached, c.reached);
  }
  ExitFromMainWindow(desk_, program_);
}

TEST_F(FirstHour, EveryFrameOfTheMainWindowLiesOnTheScreenInEachForm) {
  const unsigned long main = StartNamedCopy();
  ASSERT_NE(main, 0u);
  ExpectFrameOnScreen(main, "the compact form at the first start");
  ASSERT_TRUE(desk_.ClickFrameButton(main, FrameButton::Maximise));
  ASSERT_TRUE(program_.WaitForDebugLine("--->>> Maximize"));
  desk_.Step("full-form", {&program_});
  ExpectFrameOnScreen(main, "the full form");
  ASSERT_TRUE(desk_.ClickFrameButton(main, FrameButton::Maximise));
  ASSERT_TRUE(program_.WaitForDebugLine("--->>> Restore"));
  ExpectFrameOnScreen(main, "the compact form restored");
  ExitFromMainWindow(desk_, program_);

  // The mini icon, from the stored restored placement.
  program_.WriteSetting("JotnetIcon", "Yes", Port(port_));
  ASSERT_TRUE(program_.Start({.portArgument = Port(port_)})) << program_.Output();
  ASSERT_TRUE(program_.WaitForDebugLine("Jotnet/2 ICON Mode"));
  unsigned long mini = 0;
  ASSERT_TRUE(WaitUntil([&] {
    for (const XWindow& window : VisibleWindows(program_.Pid())) {
      mini = window.id;
    }
    return mini != 0;
  }));
  desk_.Step("mini-icon-form", {&program_});
  ExpectFrameOnScreen(mini, "the mini-icon form");
  kill(program_.Pid(), SIGTERM);
  EXPECT_EQ(program_.WaitForExit(), 0);
}

TEST_F(FirstHour, AtALargerFontTheFramesStayOnTheScreen) {
  const unsigned long main = StartNamedCopy({}, {"QT_FONT_DPI=144"});
  ASSERT_NE(main, 0u);
  ExpectFrameOnScreen(main, "the compact form at 144 dpi");
  ASSERT_TRUE(desk_.ClickFrameButton(main, FrameButton::Maximise));
  ASSERT_TRUE(program_.WaitForDebugLine("--->>> Maximize"));
  desk_.Step("full-form-at-144-dpi", {&program_});
  ExpectFrameOnScreen(main, "the full form at 144 dpi");
  const unsigned long note = NoteFromPeer(program_, port_, 1, "Big letters");
  ASSERT_NE(note, 0u) << WindowTitles(program_.Pid());
  ExpectFrameOnScreen(note, "a received note at 144 dpi");
  kill(program_.Pid(), SIGTERM);
  EXPECT_EQ(program_.WaitForExit(), 0);
}

// Made larger, Send Note shows more of a long book and a larger note: a
// row far below the list's template height and a place far below the
// note's template height both take clicks.
TEST_F(FirstHour, ASendNoteMadeLargerGrowsItsListAndItsNote) {
  program_.WriteSetting("MyName", USER, Port(port_));
  program_.WriteSetting("ReverseLookup", "No", Port(port_));
  program_.WriteSetting("SortNameList", "No", Port(port_));
  std::vector<std::pair<std::string, std::string>> book;
  for (int i = 1; i <= 50; ++i) {
    book.push_back({"Person" + std::to_string(i), LOOPBACK});
  }
  program_.WriteNames(book);
  const unsigned long main = StartCopy();
  ASSERT_NE(main, 0u);
  ASSERT_TRUE(desk_.ClickControl(main, Control(DLG_MAIN, MAIN_SEND)));
  const unsigned long sendNote = WaitForWindow(program_.Pid(), "^Send Note$");
  ASSERT_NE(sendNote, 0u) << WindowTitles(program_.Pid());
  const std::optional<Rect> before = SettledClientRect(sendNote);
  ASSERT_TRUE(before);
  desk_.Step("send-note", {&program_});

  ASSERT_TRUE(RunTool({"xdotool", "windowsize", std::to_string(sendNote), "760", "600"}).status ==
              0);
  std::optional<Rect> after;
  ASSERT_TRUE(WaitUntil([&] {
    after = SettledClientRect(sendNote);
    return after && after->width == 760 && after->height == 600;
  })) << "the window was not made larger";
  desk_.Step("send-note-resized", {&program_});
  ExpectFrameOnScreen(sendNote, "Send Note made larger");

  // The list keeps its top: row 12 lies where the template's list ends
  // far above.
  const std::optional<Rect> row = MeasuredPlaces().Find({DLG_SEND_NOTE, 0, SEND_NOTE_NAMES, 0});
  const std::optional<Rect> list = MeasuredPlaces().Find(Control(DLG_SEND_NOTE, SEND_NOTE_NAMES));
  ASSERT_TRUE(row && list);
  constexpr int ROW = 12;
  ASSERT_GT(row->y + ROW * row->height, list->Bottom()) << "row 12 is within the template list";
  ASSERT_TRUE(Click(after->x + row->x + row->width / 4,
                    after->y + row->y + ROW * row->height + row->height / 2));
  // The note's lower part lies below the template's window.
  ASSERT_TRUE(Click(after->x + after->width / 2, after->y + after->height - 60));
  ASSERT_TRUE(TypeText("From the bottom"));
  ASSERT_TRUE(PressKey("ctrl+Return"));
  ASSERT_TRUE(WaitUntil([&] { return Received(program_).size() == 1; })) << program_.NoteLog();
  EXPECT_EQ(NoteOf(Received(program_)[0]), "From the bottom");
  const auto sent = EntriesStartingWith(program_.NoteLog(), SENT_HEAD);
  ASSERT_EQ(sent.size(), 1u) << program_.NoteLog();
  EXPECT_NE(sent[0].find("\r\nPerson" + std::to_string(ROW + 1) + "\r\n"), std::string::npos)
      << sent[0];
  kill(program_.Pid(), SIGTERM);
  EXPECT_EQ(program_.WaitForExit(), 0);
}

}  // namespace
}  // namespace user_test
