// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The User, Debug and Threads pages: what each shows from the settings it
// was opened with, and what its close saves after the user's action.
#include <unistd.h>

#include <QKeyEvent>

#include "tests/config/config_fixture.h"

namespace {

using config_test::Click;
using config_test::ConfigTest;
using config_test::IsEnabled;
using config_test::PageCase;
using config_test::PageTable;
using config_test::SpinValue;
using config_test::TurnSpin;

// Replaces the field's text as the user does: everything selected, then
// typed over.
void TypeOver(HWND page, ULONG id, const std::string& text) {
  auto* edit = qobject_cast<QLineEdit*>(config_test::Widget(page, id));
  // A missing control and one that is not a line edit both give null here. The ASSERT leaves only
  // this helper, so the calling test goes on with the failure recorded.
  ASSERT_NE(edit, nullptr);
  // Typing replaces the selection; without it the new text would be added to the old.
  edit->selectAll();
  config_test::Type(edit, text);
}

// Serves three pages with one suite, since each row names the page it opens.
class SmallPage : public PageTable {};

TEST_P(SmallPage, SavesOnlyWhatTheUserChanged) {
  Run();
}

// The box states in a row are those at opening, while the enabled states are those after the
// action. The row that opens with Jotnet Status off shows this: it lists the box as false although
// its click saves "Yes".
const PageCase SMALL_PAGE_CASES[] = {
    {"User page untouched",
     DLG_USER_PAGE,
     {{SET_MY_NAME, "Ann Lee"}},
     [](HWND page) { EXPECT_EQ(config_test::Text(page, USER_NAME), "Ann Lee"); },
     {},
     {},
     {}},
    {"User name typed",
     DLG_USER_PAGE,
     {},
     [](HWND page) { TypeOver(page, USER_NAME, "Bo Li"); },
     {},
     {},
     {{"MyName", "Bo Li"}}},
    {"User name stops at 32 bytes",
     DLG_USER_PAGE,
     {},
     [](HWND page) { TypeOver(page, USER_NAME, std::string(40, 'n')); },
     {},
     {},
     {{"MyName", std::string(32, 'n')}}},
    {"User name typed in UTF-8 stops at a character",
     DLG_USER_PAGE,
     {},
     [](HWND page) {
       TypeOver(page, USER_NAME,
                "a" + std::string(20, 'x') + "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9");
     },
     {},
     {},
     {{"MyName", "a" + std::string(20, 'x') + "\u00e9\u00e9\u00e9\u00e9\u00e9"}}},

    {"Debug page untouched",
     DLG_DEBUG_PAGE,
     {{SET_LOG_JOTNET, "y"}, {SET_DEBUG_LOG, "1"}, {SET_SEND_STATUS, "on"}, {SET_SEND_LINES, "7"}},
     [](HWND page) { EXPECT_EQ(SpinValue(page, DEBUG_LINES), 7); },
     {{DEBUG_LOG_NOTES, true}, {DEBUG_DEBUG_LOG, true}, {DEBUG_STATUS, true}},
     {{DEBUG_LINES, true}, {DEBUG_LINES_LABEL, true}},
     {}},
    {"Debug page with the note log on and the debug log off",
     DLG_DEBUG_PAGE,
     {{SET_LOG_JOTNET, "Yes"}, {SET_DEBUG_LOG, "No"}},
     nullptr,
     {{DEBUG_LOG_NOTES, true}, {DEBUG_DEBUG_LOG, false}},
     {},
     {}},
    {"Debug box clicked twice is still saved",
     DLG_DEBUG_PAGE,
     {{SET_LOG_JOTNET, "y"}},
     [](HWND page) {
       // The box ends as it began, but the clicks alone cause a save, which turns the stored "y"
       // into "Yes".
       Click(page, DEBUG_LOG_NOTES);
       Click(page, DEBUG_LOG_NOTES);
     },
     {},
     {},
     {{"LogJotnet", "Yes"}}},
    {"Debug boxes clicked once save their new state",
     DLG_DEBUG_PAGE,
     {{SET_LOG_JOTNET, "y"}, {SET_DEBUG_LOG, "y"}},
     [](HWND page) {
       // Both boxes start on, so one click each must save "No" under its own key.
       Click(page, DEBUG_DEBUG_LOG);
       Click(page, DEBUG_LOG_NOTES);
     },
     {},
     {},
     {{"DebugLog", "No"}, {"LogJotnet", "No"}}},
    {"Unchecking Jotnet Status disables Lines, which keep their value",
     DLG_DEBUG_PAGE,
     {{SET_SEND_STATUS, "Yes"}, {SET_SEND_LINES, "7"}},
     [](HWND page) {
       // Disabling the field must not reset it: 7 is still shown, and SendStatus is the only key
       // saved.
       Click(page, DEBUG_STATUS);
       EXPECT_EQ(SpinValue(page, DEBUG_LINES), 7);
     },
     {},
     {{DEBUG_LINES, false}, {DEBUG_LINES_LABEL, false}},
     {{"SendStatus", "No"}}},
    {"Jotnet Status off opens with Lines disabled, checking enables them",
     DLG_DEBUG_PAGE,
     {{SET_SEND_STATUS, "No"}},
     [](HWND page) {
       // The row's enabled column describes the page after the click, so the disabled state at
       // opening has to be checked here, before it.
       EXPECT_FALSE(IsEnabled(page, DEBUG_LINES));
       EXPECT_FALSE(IsEnabled(page, DEBUG_LINES_LABEL));
       Click(page, DEBUG_STATUS);
     },
     {{DEBUG_STATUS, false}},
     {{DEBUG_LINES, true}, {DEBUG_LINES_LABEL, true}},
     {{"SendStatus", "Yes"}}},
    {"Jotnet Status neither on nor off opens unchecked with Lines enabled",
     DLG_DEBUG_PAGE,
     {{SET_SEND_STATUS, "maybe"}},
     nullptr,
     {{DEBUG_STATUS, false}},
     {{DEBUG_LINES, true}},
     {}},
    {"Lines turned are saved",
     DLG_DEBUG_PAGE,
     {{SET_SEND_LINES, "7"}},
     [](HWND page) { TurnSpin(page, DEBUG_LINES, 250); },
     {},
     {},
     {{"SendLines", "250"}}},
    {"Lines turned and back save nothing",
     DLG_DEBUG_PAGE,
     {{SET_SEND_LINES, "7"}},
     [](HWND page) {
       // The value goes from 7 to 8 and back, so at close it equals the stored one and nothing is
       // written.
       TurnSpin(page, DEBUG_LINES, 8);
       TurnSpin(page, DEBUG_LINES, 7);
     },
     {},
     {},
     {}},
    {"Lines stop at 1000",
     DLG_DEBUG_PAGE,
     {{SET_SEND_LINES, "7"}},
     [](HWND page) { TurnSpin(page, DEBUG_LINES, 5000); },
     {},
     {},
     {{"SendLines", "1000"}}},
    {"Lines stop at 1",
     DLG_DEBUG_PAGE,
     {{SET_SEND_LINES, "7"}},
     [](HWND page) { TurnSpin(page, DEBUG_LINES, 0); },
     {},
     {},
     {{"SendLines", "1"}}},
    {"Lines stored above the limit and left untouched are used as 1000 and not written",
     DLG_DEBUG_PAGE,
     {{SET_SEND_LINES, "5000"}},
     [](HWND page) { EXPECT_EQ(SpinValue(page, DEBUG_LINES), 1000); },
     {},
     {},
     {},
     {{SET_SEND_LINES, "1000"}}},
    {"Lines stored above the limit and turned are saved",
     DLG_DEBUG_PAGE,
     {{SET_SEND_LINES, "5000"}},
     [](HWND page) { TurnSpin(page, DEBUG_LINES, 500); },
     {},
     {},
     {{"SendLines", "500"}}},

    {"Threads page untouched",
     DLG_THREADS_PAGE,
     {{SET_THREADS, "2"}},
     [](HWND page) { EXPECT_EQ(SpinValue(page, THREADS_COUNT), 2); },
     {},
     {},
     {}},
    {"Threads turned are saved",
     DLG_THREADS_PAGE,
     {{SET_THREADS, "0"}},
     [](HWND page) { TurnSpin(page, THREADS_COUNT, 3); },
     {},
     {},
     {{"Threads", "3"}}},
    {"Threads turned and back are still saved, as a number",
     DLG_THREADS_PAGE,
     {{SET_THREADS, " 2"}},
     [](HWND page) {
       // The count returns to the 2 it opened with and is written all the same, without the
       // leading space of the stored " 2". The same detour on the Debug page's Lines saves
       // nothing.
       TurnSpin(page, THREADS_COUNT, 3);
       TurnSpin(page, THREADS_COUNT, 2);
     },
     {},
     {},
     {{"Threads", "2"}}},
    {"Threads stop at 3",
     DLG_THREADS_PAGE,
     {{SET_THREADS, "1"}},
     [](HWND page) { TurnSpin(page, THREADS_COUNT, 9); },
     {},
     {},
     {{"Threads", "3"}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, SmallPage, testing::ValuesIn(SMALL_PAGE_CASES),
                         config_test::CaseName);

// The limits of every spin button of the notebook, and which of them can
// be typed into.
TEST_F(ConfigTest, SpinButtonsKeepTheirLimits) {
  // The last column is false only for the thread count, which can be turned but not typed into.
  const struct {
    ULONG page;
    ULONG id;
    int lower;
    int upper;
    bool typed;
  } spins[] = {
      {DLG_DEBUG_PAGE, DEBUG_LINES, 1, 1000, true},
      {DLG_THREADS_PAGE, THREADS_COUNT, 0, 3, false},
      {DLG_SETUP_PAGE, SETUP_FREQUENCY, 10, 5000, true},
      {DLG_SETUP_PAGE, SETUP_DURATION, 10, 1000, true},
      {DLG_SETUP_PAGE, SETUP_CLEAR_AUTO, 0, 120, true},
  };
  Start();
  OpenConfig();
  for (const auto& spin : spins) {
    SCOPED_TRACE(spin.id);
    // The notebook is opened once, and the boxes of all three pages are looked up in that one
    // window.
    auto* box = qobject_cast<QSpinBox*>(config_test::Widget(Page(spin.page), spin.id));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->minimum(), spin.lower);
    EXPECT_EQ(box->maximum(), spin.upper);
    // A QSpinBox keeps its text in a child QLineEdit. The check looks at that child because making
    // the whole spin box read-only would stop its arrows as well.
    auto* edit = box->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->isReadOnly(), !spin.typed);
  }
}

TEST_F(ConfigTest, TheNameReachesTheProfileOnlyWhenTheWindowCloses) {
  Start({{SET_MY_NAME, "Ann"}});
  OpenConfig();
  TypeOver(Page(DLG_USER_PAGE), USER_NAME, "Cy");
  // While the window is open, neither the profile nor the settings in memory may show the typed
  // name; both change together once Done has closed it.
  EXPECT_EQ(StoredSetting(SET_MY_NAME), "Ann");
  EXPECT_EQ(SettingValue(SET_MY_NAME), "Ann");
  ASSERT_TRUE(PressDone());
  EXPECT_EQ(StoredSetting(SET_MY_NAME), "Cy");
  EXPECT_EQ(SettingValue(SET_MY_NAME), "Cy");
}

// A user without a name types it at once: the focus is in the name field,
// Enter there is Done, and Done without a name keeps the window open with
// the reason under the field.
TEST_F(ConfigTest, WithoutANameTheFocusIsInTheNameFieldAndDoneWaitsForOne) {
  Start({{SET_MY_NAME, ""}});
  OpenConfig();
  // Qt gives the keyboard focus to a widget of the active window, so the window is activated
  // before the focus is asked for.
  QApplication::setActiveWindow(WinQueryWidget(config_));
  const HWND page = Page(DLG_USER_PAGE);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), WinWindowFromID(page, USER_NAME));
  // The hint must start empty, so that the text found later is known to come from the attempt to
  // finish.
  EXPECT_EQ(Text(page, USER_NAME_HINT), "");

  const auto pressEnter = [page] {
    // sendEvent delivers the key at once and does not take ownership, so the event can live on the
    // stack.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(WinQueryWidget(WinWindowFromID(page, USER_NAME)), &enter);
  };
  pressEnter();
  // This wait is meant to run out: false means the window was still open after the limit of 300,
  // which is given to keep the expected wait short.
  EXPECT_FALSE(shell_test::PumpUntil([this] { return !WinIsWindow(0, config_); }, 300));
  EXPECT_EQ(Text(page, USER_NAME_HINT), "Please type your name first.");
  // The focus must still be in the field, so the user can type straight away.
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), WinWindowFromID(page, USER_NAME));

  TypeOver(page, USER_NAME, "Dee");
  pressEnter();
  // The same key now closes the window, because the field holds a name; the closing must also have
  // stored it.
  EXPECT_TRUE(shell_test::PumpUntil([this] { return !WinIsWindow(0, config_); }));
  EXPECT_EQ(StoredSetting(SET_MY_NAME), "Dee");
}

TEST_F(ConfigTest, TheUserPageShowsTheLocalHostName) {
  Start();
  OpenConfig();
  char host[256] = {};
  // The buffer starts zeroed and its last byte is held back from gethostname, so the text is
  // terminated even if the name fills the rest.
  ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
  EXPECT_EQ(config_test::Text(Page(DLG_USER_PAGE), USER_HOST), host);
}

TEST_F(ConfigTest, PagesWriteTheirClosingLines) {
  Start();
  OpenConfig();
  ASSERT_TRUE(PressDone());
  // Read only after Done, since the pages write these lines as they close.
  const std::string log = DebugLog();
  // Each page must write its line exactly once, so both a missing and a repeated line fail, and
  // the message names which one.
  for (const char* line : {"Closing O_USER", "Closing O_DEBUG", "Closing O_THREADS"}) {
    EXPECT_EQ(program_copy::CountOccurrences(log, line), 1) << line;
  }
}

}  // namespace
