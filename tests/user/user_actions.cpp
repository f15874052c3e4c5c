// The user's usual steps.
#include "tests/user/user_actions.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace user_test {

namespace {

// Each attempt waits up to five seconds, so a window that never opens costs about fifteen seconds
// of waiting before the test fails.
constexpr int SEND_ATTEMPTS = 3;

}  // namespace

unsigned long MainWindow(UserProgram& program) {
  if (WaitForWindow(program.Pid(), "^Jotnet/2$") == 0) {
    return 0;
  }
  // X window ids stand in for age here: the lowest id among the windows of that title wins, and 0
  // means none seen yet. If the window vanishes after the wait above, the result is still 0.
  unsigned long oldest = 0;
  for (const XWindow& window : VisibleWindows(program.Pid())) {
    if (window.title == "Jotnet/2" && (oldest == 0 || window.id < oldest)) {
      oldest = window.id;
    }
  }
  return oldest;
}

// The assertions return from this function only, so a caller goes on after a failure unless it
// checks for one; *sendNote may by then already hold an open window.
void SendFromMainWindow(UserDesk& desk, UserProgram& program, const std::string& note,
                        unsigned long* sendNote, int row) {
  const unsigned long main = MainWindow(program);
  ASSERT_NE(main, 0u) << WindowTitles(program.Pid());
  *sendNote = 0;
  // A click that went astray (the window still moving into its form) is
  // made again, as a user would; once the window is open the main window
  // takes no more clicks.
  for (int attempt = 0; attempt < SEND_ATTEMPTS && *sendNote == 0; ++attempt) {
    ASSERT_TRUE(desk.ClickControl(main, Control(DLG_MAIN, MAIN_SEND)));
    *sendNote = WaitForWindow(program.Pid(), "^Send Note$", std::chrono::seconds(5));
  }
  // Recorded before the assertion below, which leaves the function.
  if (*sendNote == 0) {
    desk.Step("no-send-note-window", {&program});
  }
  ASSERT_NE(*sendNote, 0u) << WindowTitles(program.Pid());
  // The key is spelled out because Control() always sets the row to -1, while here the row picks
  // the address book entry.
  ASSERT_TRUE(desk.ClickControl(*sendNote, {DLG_SEND_NOTE, 0, SEND_NOTE_NAMES, row}));
  ASSERT_TRUE(desk.TypeInto(*sendNote, Control(DLG_SEND_NOTE, SEND_NOTE_TEXT), note));
  ASSERT_TRUE(desk.ClickControl(*sendNote, Control(DLG_SEND_NOTE, SEND_NOTE_SEND)));
}

void CloseSendNote(UserDesk& desk, UserProgram& program, unsigned long sendNote) {
  ASSERT_TRUE(desk.ClickControl(sendNote, Control(DLG_SEND_NOTE, SEND_NOTE_CLOSE)));
  ASSERT_TRUE(WaitForNoWindow(program.Pid(), "^Send Note$"));
}

void ShowStatusList(UserDesk& desk, UserProgram& program) {
  const unsigned long main = MainWindow(program);
  ASSERT_NE(main, 0u) << WindowTitles(program.Pid());
  const std::optional<Rect> full = MeasuredPlaces().Find(Control(DLG_MAIN, 0));
  ASSERT_TRUE(full);
  ASSERT_TRUE(desk.ClickFrameButton(main, FrameButton::Maximise));
  // The window takes its new size some time after the click, so its height is polled until it
  // equals the measured one.
  EXPECT_TRUE(WaitUntil([&] {
    const std::optional<Rect> client = SettledClientRect(main);
    return client && client->height == full->height;
  })) << "the main window did not take its full form";
}

void ExitFromMainWindow(UserDesk& desk, UserProgram& program) {
  const unsigned long main = MainWindow(program);
  ASSERT_NE(main, 0u) << WindowTitles(program.Pid());
  ASSERT_TRUE(desk.ClickControl(main, Control(DLG_MAIN, MAIN_EXIT)));
  // A program still running at the deadline gives -1, so a hang fails here too.
  EXPECT_EQ(program.WaitForExit(), 0) << program.Output();
}

// Opens the history from the main window's popup menu: a click of the
// second mouse button on the window (its version label takes none of its
// own) and the menu item's mnemonic.
unsigned long OpenHistory(UserDesk& desk, UserProgram& program) {
  const unsigned long main = MainWindow(program);
  EXPECT_NE(main, 0u) << WindowTitles(program.Pid());
  unsigned long history = 0;
  for (int attempt = 0; attempt < 3 && history == 0; ++attempt) {
    const std::size_t windows = VisibleWindows(program.Pid()).size();
    EXPECT_TRUE(desk.ClickControl(main, Control(DLG_MAIN, MAIN_VERSION_LABEL), 3));
    // The mnemonic goes to the menu once it is up: a window more.
    WaitUntil([&] { return VisibleWindows(program.Pid()).size() > windows; },
              std::chrono::seconds(2));
    EXPECT_TRUE(PressKey("h"));
    history = WaitForWindow(program.Pid(), "^Note History$", std::chrono::seconds(5));
  }
  return history;
}

}  // namespace user_test
