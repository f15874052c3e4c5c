// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The main window: its creation, commands, status list, closing and the
// windows it opens for what the transport hands over.
#include <gtest/gtest.h>
#include <netinet/in.h>

#include <QApplication>
#include <QSettings>
#include <algorithm>

#include "tests/shell/main_window_fixture.h"
#include "transport/status.h"

namespace {

using shell_test::MainWindowTest;
using shell_test::PumpUntil;
using shell_test::TakeQuit;

// Matches a whole entry exactly, so a status line that carries a port or thread number must be
// spelled out in full by the caller.
bool Contains(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// Counts only complete line endings: the leading space separates the line from whatever stands
// before it in the log, and the closing "\r\n" keeps "hwnd=0" from also counting a line such as
// "hwnd=01".
int CountLines(const std::string& log, const std::string& line) {
  return program_copy::CountOccurrences(log, " " + line + "\r\n");
}

TEST_F(MainWindowTest, FirstStartWithoutProfileAsksForTheNameThenOpensConfig) {
  ASSERT_NE(OpenMain(false), 0u);
  ASSERT_EQ(MessageBoxes().size(), 1u);
  EXPECT_EQ(MessageBoxes()[0].text,
            "Your name is not set.  Config screen will be displayed, please set your name.");
  EXPECT_EQ(MessageBoxes()[0].title, "Name not Set");
  EXPECT_EQ(MessageBoxes()[0].windowId, DLG_MAIN);
  // The box is already recorded when OpenMain returns, but the command that opens Config has to be
  // waited for. The check of the first event then proves the order: the prompt comes before the
  // command.
  ASSERT_TRUE(PumpUntil([&] { return Contains(Events(), "command 1001"); }));
  EXPECT_EQ(Events().front(), "message box");
  EXPECT_FALSE(programDir_.Exists("Jotnet2.INI"));
}

TEST_F(MainWindowTest, CreationCopiesTheVersionTextAndSetsTheHandle) {
  WriteUsualProfile();
  ASSERT_NE(OpenMain(false), 0u);
  EXPECT_TRUE(MessageBoxes().empty());
  EXPECT_EQ(VersionTextValue(), "OS/2 1.12") << "what automatic replies and the log carry";
  EXPECT_EQ(Text(main_, MAIN_VERSION_TEXT), "Linux 1.12") << "what the user reads";
  EXPECT_EQ(MainWindowHandle.load(), main_);
  EXPECT_EQ(ListenPort.load(), port_);
  WinDestroyWindow(main_);
  EXPECT_EQ(MainWindowHandle.load(), 0u);
}

TEST_F(MainWindowTest, ThreadsThreeStartsTheListenerAndThreeMoreWorkers) {
  WriteUsualProfile({{SET_THREADS, "3"}});
  ASSERT_NE(OpenMain(true), 0u);
  // The listener and the first sender report with the port in brackets, while the three further
  // workers are numbered from 1. A THREADS value of 3 therefore gives four READY lines from
  // senders, not three.
  const std::vector<std::string> wanted = {"RECEIVE Thread READY! [" + std::to_string(port_) + "]",
                                           "SEND Thread READY! [" + std::to_string(port_) + "]",
                                           "SEND Thread READY! [1]", "SEND Thread READY! [2]",
                                           "SEND Thread READY! [3]"};
  // The workers report in no fixed order, so each line only has to be present somewhere in the
  // list.
  EXPECT_TRUE(PumpUntil([&] {
    const auto lines = StatusLines();
    return std::all_of(wanted.begin(), wanted.end(),
                       [&](const std::string& line) { return Contains(lines, line); });
  })) << testing::PrintToString(StatusLines());
  EXPECT_FALSE(Contains(StatusLines(), "Starting SEND Thread! [4]"));
}

struct StatusListCase {
  // Text rather than a number, because it is written to the profile as it stands.
  const char* sendLines;
  int statuses;  // ST_QUEUED with values 1, 2, ...
  std::vector<std::string> expected;
};

void PrintTo(const StatusListCase& c, std::ostream* os) {
  *os << "SendLines " << c.sendLines << ", " << c.statuses << " statuses";
}

class StatusList : public MainWindowTest, public testing::WithParamInterface<StatusListCase> {};

TEST_P(StatusList, KeepsTheNewestLinesUpToSendLines) {
  WriteUsualProfile({{SET_SEND_LINES, GetParam().sendLines}});
  ASSERT_NE(OpenMain(false), 0u);
  // Numbering the statuses from 1 makes each line distinct, so the lines that remain show which
  // ones were dropped.
  for (int i = 1; i <= GetParam().statuses; ++i) {
    WinSendMsg(main_, UM_TRANSPORT_STATUS, ST_QUEUED, static_cast<MPARAM>(i));
  }
  const auto lines = StatusLines();
  // Short lists are compared line by line. Longer ones are checked by size and both ends, which is
  // enough to show that the oldest lines went and keeps a failure message readable.
  if (GetParam().expected.size() <= 3) {
    EXPECT_EQ(lines, GetParam().expected);
  } else {
    ASSERT_EQ(lines.size(), GetParam().expected.size());
    EXPECT_EQ(lines.front(), GetParam().expected.front());
    EXPECT_EQ(lines.back(), GetParam().expected.back());
  }
}

// Builds the lines the list shows for ST_QUEUED with the values from to to, both included; a from
// above to gives an empty list.
std::vector<std::string> QueuedLines(int from, int to) {
  std::vector<std::string> lines;
  for (int i = from; i <= to; ++i) {
    lines.push_back("Message queued to thread " + std::to_string(i) + " ...");
  }
  return lines;
}

INSTANTIATE_TEST_SUITE_P(SendLines, StatusList,
                         testing::Values(StatusListCase{"100", 101, QueuedLines(2, 101)},
                                         StatusListCase{"100", 3, QueuedLines(1, 3)},
                                         StatusListCase{"2", 3, QueuedLines(2, 3)},
                                         StatusListCase{"0", 3, {}}));

TEST_F(MainWindowTest, EmptyStatusAddsNoLineButStillTrims) {
  WriteUsualProfile({{SET_SEND_LINES, "5"}});
  ASSERT_NE(OpenMain(false), 0u);
  for (int i = 1; i <= 3; ++i) {
    WinSendMsg(main_, UM_TRANSPORT_STATUS, ST_QUEUED, static_cast<MPARAM>(i));
  }
  WinSendMsg(main_, UM_TRANSPORT_STATUS, ST_CLEAR, 0);
  EXPECT_EQ(StatusLines(), QueuedLines(1, 3));
  SetSettingValue(SET_SEND_LINES, "1");
  WinSendMsg(main_, UM_TRANSPORT_STATUS, ST_CLEAR, 0);
  EXPECT_EQ(StatusLines(), QueuedLines(2, 3)) << "one line is trimmed per status";
}

TEST_F(MainWindowTest, StatusesAreDroppedWhileSendStatusIsOff) {
  WriteUsualProfile({{SET_SEND_STATUS, "No"}});
  ASSERT_NE(OpenMain(false), 0u);
  // Sent, not posted: the status has been handled when the call returns, so an empty list means it
  // was dropped and is not merely still waiting.
  WinSendMsg(main_, UM_TRANSPORT_STATUS, ST_QUEUED, 1);
  EXPECT_TRUE(StatusLines().empty());
}

// Every way of closing the main window stores its position and ends the
// message loop, and leaves the window for start-up to destroy.
struct CloseCase {
  // Also becomes the name of the test, so it must be unique and made of letters and digits.
  const char* label;
  ULONG msg;
  // The command id carried by WM_COMMAND; 0 for WM_CLOSE, which has none.
  ULONG command;
};

void PrintTo(const CloseCase& c, std::ostream* os) {
  *os << c.label;
}

class ClosingMainWindow : public MainWindowTest, public testing::WithParamInterface<CloseCase> {};

TEST_P(ClosingMainWindow, StoresThePositionAndPostsQuit) {
  WriteUsualProfile();
  ASSERT_NE(OpenMain(false), 0u);
  WinPostMsg(main_, GetParam().msg, MPFROMSHORT(static_cast<USHORT>(GetParam().command)),
             MPFROM2SHORT(CMDSRC_MENU, 0));
  ASSERT_TRUE(PumpUntil([] { return QuitPending(); }));
  // QuitPending only looks. The WM_QUIT has to be taken out of the queue here, or it would still
  // be there for whatever runs the loop next.
  EXPECT_TRUE(TakeQuit());
  EXPECT_TRUE(WinIsWindow(0, main_));
  QSettings store("Jotnet/2", "Jotnet/2");
  // Set-up removes this group from the store, so finding it shows that this close wrote it.
  EXPECT_TRUE(store.childGroups().contains("WINDOW_POS"));
  EXPECT_EQ(CountLines(DebugLog(), "Saving Window Location/Position"), 1);
}

INSTANTIATE_TEST_SUITE_P(Ways, ClosingMainWindow,
                         testing::Values(CloseCase{"ExitButton", WM_COMMAND, MAIN_EXIT},
                                         CloseCase{"ExitMenu", WM_COMMAND, CMD_MENU_EXIT},
                                         CloseCase{"Frame", WM_CLOSE, 0}),
                         [](const auto& info) { return std::string(info.param.label); });

struct MenuCase {
  ULONG menu;
  ULONG button;
};

void PrintTo(const MenuCase& c, std::ostream* os) {
  *os << "menu " << c.menu;
}

class PopupMenuCommand : public MainWindowTest, public testing::WithParamInterface<MenuCase> {};

TEST_P(PopupMenuCommand, BecomesItsButtonCommand) {
  WriteUsualProfile();
  ASSERT_NE(OpenMain(false), 0u);
  // Drops the events of start-up, so that index 0 is the menu command itself and index 1 the
  // button command it turns into.
  Events().clear();
  WinPostMsg(main_, WM_COMMAND, MPFROMSHORT(static_cast<USHORT>(GetParam().menu)),
             MPFROM2SHORT(CMDSRC_MENU, 0));
  const std::string expected = "command " + std::to_string(GetParam().button);
  ASSERT_TRUE(PumpUntil([&] { return Events().size() >= 2; }));
  EXPECT_EQ(Events()[1], expected);
  // The exit case can leave a WM_QUIT behind; for the other commands there is none and the call
  // does nothing.
  TakeQuit();
}

INSTANTIATE_TEST_SUITE_P(Menu, PopupMenuCommand,
                         testing::Values(MenuCase{CMD_MENU_SEND, MAIN_SEND},
                                         MenuCase{CMD_MENU_CONFIG, MAIN_CONFIG},
                                         MenuCase{CMD_MENU_CLEAR, MAIN_CLEAR},
                                         MenuCase{CMD_MENU_ABOUT, MAIN_ABOUT},
                                         MenuCase{CMD_MENU_EXIT, MAIN_EXIT}));

// History has no button: the menu command opens the note history, and
// again only brings the one open to the front.
TEST_F(MainWindowTest, HistoryMenuCommandOpensOneNoteHistory) {
  WriteUsualProfile();
  ASSERT_NE(OpenMain(false), 0u);
  for (int i = 0; i < 2; ++i) {
    WinPostMsg(main_, WM_COMMAND, MPFROMSHORT(static_cast<USHORT>(CMD_MENU_HISTORY)),
               MPFROM2SHORT(CMDSRC_MENU, 0));
    // On the second pass the window exists already, so only the empty queue shows that the
    // repeated command has been handled.
    ASSERT_TRUE(PumpUntil([] {
      return WinQueryQueuedCount() == 0 && WinWindowFromID(HWND_DESKTOP, DLG_HISTORY) != 0;
    }));
  }
  const HWND history = WinWindowFromID(HWND_DESKTOP, DLG_HISTORY);
  // A lookup by id returns a single window, so a duplicate would show only once the first one is
  // destroyed.
  WinDestroyWindow(history);
  EXPECT_EQ(WinWindowFromID(HWND_DESKTOP, DLG_HISTORY), 0u) << "a second history was opened";
}

TEST_F(MainWindowTest, DoubleClickOpensSendNote) {
  WriteUsualProfile();
  ASSERT_NE(OpenMain(false), 0u);
  Events().clear();
  WinSendMsg(main_, WM_BUTTON1DBLCLK, MPFROM2SHORT(10, 10), 0);
  ASSERT_TRUE(PumpUntil([&] { return Contains(Events(), "command 1000"); }));
}

TEST_F(MainWindowTest, ReceivedNoteOpensItsWindowAndSoundsTheTone) {
  WriteUsualProfile({{SET_FREQUENCY, "440"}, {SET_DURATION, "120"}});
  ASSERT_NE(OpenMain(true), 0u);
  // Each field is a four-digit length followed by that many characters: 0003 and "Bob", then 0005
  // and "Hello". The sequence number 7 is what the window title must show.
  NoteRecord* record = MakeRecord("0003Bob0005Hello", 7, htonl(INADDR_LOOPBACK));
  WinPostMsg(main_, UM_NOTE_RECEIVED, MPFROMP(record), record->size);
  ASSERT_TRUE(PumpUntil([] { return WinWindowFromID(HWND_DESKTOP, DLG_RECEIVED_NOTE) != 0; }));
  const HWND note = WinWindowFromID(HWND_DESKTOP, DLG_RECEIVED_NOTE);
  // The window can be found before its title is set, so the title gets a wait of its own. Only its
  // beginning is compared.
  ASSERT_TRUE(PumpUntil([&] {
    char title[128] = {};
    WinQueryWindowText(note, sizeof title, title);
    return std::string(title).rfind("Note # 7 @ ", 0) == 0;
  }));
  ASSERT_EQ(Tones().size(), 1u);
  EXPECT_EQ(Tones()[0].frequency, 440u);
  EXPECT_EQ(Tones()[0].duration, 120u);
}

TEST_F(MainWindowTest, NoToneWhileBeepIsOff) {
  WriteUsualProfile({{SET_BEEP, "No"}});
  ASSERT_NE(OpenMain(true), 0u);
  NoteRecord* record = MakeRecord("0000", 1, htonl(INADDR_LOOPBACK));
  WinSendMsg(main_, UM_NOTE_RECEIVED, MPFROMP(record), record->size);
  // Waits until the record has been given back to its heap, so that the missing tone is judged
  // after the note was dealt with and nothing is left pending at the end of the test.
  ASSERT_TRUE(PumpUntil([&] { return CountLines(DebugLog(), "RC from DosSubFreeMem = 0") == 1; }));
  EXPECT_TRUE(Tones().empty());
}

TEST_F(MainWindowTest, PopUpJotnetOffOpensNoteWindowsWithoutActivatingThem) {
  WriteUsualProfile({{SET_POPUP_JOTNET, "No"}});
  ASSERT_NE(OpenMain(true), 0u);
  NoteRecord* record = MakeRecord("0003Bob0002Hi", 1, htonl(INADDR_LOOPBACK));
  WinSendMsg(main_, UM_NOTE_RECEIVED, MPFROMP(record), record->size);
  // The note was sent, so its window must exist as soon as WinSendMsg returns; no pumping is
  // needed before looking it up.
  const HWND note = WinWindowFromID(HWND_DESKTOP, DLG_RECEIVED_NOTE);
  ASSERT_NE(note, 0u);
  EXPECT_TRUE(WinIsWindowVisible(note));
  EXPECT_NE(WinQueryFocus(HWND_DESKTOP), note);
  EXPECT_EQ(Tones().size(), 1u) << "the tone still sounds";
  ASSERT_TRUE(PumpUntil([&] { return CountLines(DebugLog(), "RC from DosSubFreeMem = 0") == 1; }));
}

TEST_F(MainWindowTest, ClearClosesEveryNoteWindowAndAutoReplyDisplay) {
  WriteUsualProfile();
  ASSERT_NE(OpenMain(true), 0u);
  for (ULONG i = 1; i <= 3; ++i) {
    NoteRecord* record = MakeRecord("0001A0001n", i, htonl(INADDR_LOOPBACK));
    WinSendMsg(main_, UM_NOTE_RECEIVED, MPFROMP(record), record->size);
  }
  // This record is made with 28 bytes beyond its text instead of the default 32: the 12 characters
  // of "Gone fishing" give a size of 40.
  NoteRecord* reply = MakeRecord("Gone fishing", 1, htonl(INADDR_LOOPBACK), 28);
  WinSendMsg(main_, UM_AUTOREPLY_RECEIVED, MPFROMP(reply), reply->size);
  // Let the windows take their records first.
  ASSERT_TRUE(PumpUntil([&] { return CountLines(DebugLog(), "RC from FreeSubMem = 0") == 1; }));
  ASSERT_NE(WinWindowFromID(HWND_DESKTOP, DLG_RECEIVED_NOTE), 0u);

  // Puts one line in the status list, so that the last check can tell that Clear left it there.
  WinSendMsg(main_, UM_TRANSPORT_STATUS, ST_QUEUED, 1);

  WinSendMsg(main_, WM_COMMAND, MPFROMSHORT(MAIN_CLEAR), MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
  EXPECT_EQ(WinWindowFromID(HWND_DESKTOP, DLG_RECEIVED_NOTE), 0u);
  EXPECT_EQ(WinWindowFromID(HWND_DESKTOP, DLG_AUTOREPLY_DISPLAY), 0u);
  const std::string log = DebugLog();
  // Six is the three note windows and the one automatic reply, plus the two lines that read
  // "hwnd=0", which the next check counts separately.
  EXPECT_EQ(program_copy::CountOccurrences(log, " hwnd="), 6);
  EXPECT_EQ(CountLines(log, "hwnd=0"), 2);
  EXPECT_TRUE(Contains(StatusLines(), QueuedLines(1, 1)[0]))
      << "Clear leaves the status list alone";
}

// A flood of notes waits in the queue while each window takes its turn;
// every note gets its window, in the order the notes came, and every
// record is given back once.
TEST_F(MainWindowTest, AFloodOfNotesGetsEveryWindowInTheOrderTheyCame) {
  WriteUsualProfile({{SET_BEEP, "No"}});
  ASSERT_NE(OpenMain(true), 0u);
  constexpr ULONG NOTES = 6;
  for (ULONG sequence = 1; sequence <= NOTES; ++sequence) {
    NoteRecord* record = MakeRecord("0003Bob0005Flood", sequence, htonl(INADDR_LOOPBACK));
    WinPostMsg(main_, UM_NOTE_RECEIVED, MPFROMP(record), record->size);
  }
  ASSERT_TRUE(
      PumpUntil([&] { return CountLines(DebugLog(), "RC from DosSubFreeMem = 0") == int{NOTES}; }));
  std::vector<std::pair<HWND, std::string>> shown;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    const HWND window = WinWindowFromWidget(widget);
    char title[128] = {};
    WinQueryWindowText(window, sizeof title, title);
    if (window != 0 && std::string(title).rfind("Note # ", 0) == 0) {
      shown.emplace_back(window, title);
    }
  }
  ASSERT_EQ(shown.size(), std::size_t{NOTES});
  // Handles are handed out in the order the windows are made.
  std::sort(shown.begin(), shown.end());
  for (ULONG sequence = 1; sequence <= NOTES; ++sequence) {
    EXPECT_EQ(shown[sequence - 1].second.rfind("Note # " + std::to_string(sequence) + " @ ", 0), 0u)
        << shown[sequence - 1].second;
  }
}

TEST_F(MainWindowTest, ClearRightBehindANoteDoesNotLoseIt) {
  WriteUsualProfile();
  ASSERT_NE(OpenMain(true), 0u);
  NoteRecord* record = MakeRecord("0003Bob0004Kept", 1, htonl(INADDR_LOOPBACK));
  // Both messages are posted back to back, so Clear is already queued when the note window is
  // created and reaches it before the test has waited for it to take its record.
  WinPostMsg(main_, UM_NOTE_RECEIVED, MPFROMP(record), record->size);
  WinPostMsg(main_, WM_COMMAND, MPFROMSHORT(MAIN_CLEAR), MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
  // Two "hwnd=0" lines appear for a Clear even with a single note open, so they serve as the sign
  // that it has finished.
  ASSERT_TRUE(PumpUntil([&] { return CountLines(DebugLog(), "hwnd=0") == 2; }));
  // The text must have reached the note log on a line of its own although its window was closed at
  // once. The record must also be freed exactly once: zero would be a leak, two a double free.
  EXPECT_NE(NoteLog().find("\r\nKept\r\n"), std::string::npos);
  EXPECT_EQ(CountLines(DebugLog(), "RC from DosSubFreeMem = 0"), 1);
}

}  // namespace
