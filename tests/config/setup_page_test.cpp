// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The Setup page: its check boxes, the beep controls they enable, the spin
// buttons compared at close, and the main window's form after a new
// mini-icon choice.
#include "dialog/default_dialog_proc.h"
#include "settings/debug_log.h"
#include "tests/config/config_fixture.h"
#include "transport/user_messages.h"

namespace {

using config_test::Click;
using config_test::ConfigTest;
using config_test::PageCase;
using config_test::PageTable;
using config_test::SpinValue;
using config_test::TurnSpin;

// The two labels are listed with the two fields because the cases expect all four controls to be
// enabled or disabled together.
constexpr ULONG BEEP_CONTROLS[] = {SETUP_FREQUENCY, SETUP_DURATION, SETUP_FREQUENCY_LABEL,
                                   SETUP_DURATION_LABEL};

// Gives every id in BEEP_CONTROLS the same expected state, in the form of the rows' enabled
// column: false yields four pairs, from {SETUP_FREQUENCY, false} to {SETUP_DURATION_LABEL, false}.
std::vector<std::pair<ULONG, bool>> BeepControlsEnabled(bool enabled) {
  std::vector<std::pair<ULONG, bool>> controls;
  for (ULONG id : BEEP_CONTROLS) {
    controls.emplace_back(id, enabled);
  }
  return controls;
}

// GoogleTest ties parameters to a suite by its class name, so the page needs a class of its own
// even though it adds nothing to PageTable.
class SetupPage : public PageTable {};

TEST_P(SetupPage, SavesOnlyWhatTheUserChanged) {
  Run();
}

// A row holds its name, the page, the stored settings, an action on the open page (or nullptr),
// the boxes' states, the controls' enabled states and the keys saved. A few rows add the values in
// use afterwards. An empty list of saved keys means that nothing may be written, while an empty
// list of boxes or controls makes no claim about them.
const PageCase SETUP_PAGE_CASES[] = {
    {"Untouched",
     DLG_SETUP_PAGE,
     {{SET_CLOSE_AFTER_SEND, "y"},
      {SET_CLOSE_AFTER_REPLY, "No"},
      {SET_POPUP_JOTNET, "1"},
      {SET_ARE_YOU_SURE, "on"},
      {SET_JOTNET_ICON, "No"},
      {SET_BEEP, "Y"},
      {SET_FREQUENCY, "440"},
      {SET_DURATION, "100"},
      {SET_CLEAR_AUTO, "30"},
      {SET_NOTIFY, "Yes"},
      {SET_TRAY_ICON, "No"}},
     [](HWND page) {
       // These numbers lie within the limits, so they are shown as stored. The row also spells
       // "on" as "y", "1", "on", "Y" and "Yes", and leaving the page alone must not rewrite any of
       // these to "Yes".
       EXPECT_EQ(SpinValue(page, SETUP_FREQUENCY), 440);
       EXPECT_EQ(SpinValue(page, SETUP_DURATION), 100);
       EXPECT_EQ(SpinValue(page, SETUP_CLEAR_AUTO), 30);
     },
     {{SETUP_CLOSE_AFTER_SEND, true},
      {SETUP_CLOSE_AFTER_REPLY, false},
      {SETUP_POPUP, true},
      {SETUP_ARE_YOU_SURE, true},
      {SETUP_MINI_ICON, false},
      {SETUP_BEEP, true},
      {SETUP_NOTIFY, true},
      {SETUP_TRAY_ICON, false}},
     BeepControlsEnabled(true),
     {}},
    {"The desktop's boxes open with their defaults",
     DLG_SETUP_PAGE,
     {},
     nullptr,
     {{SETUP_NOTIFY, true}, {SETUP_TRAY_ICON, false}},
     {},
     {}},
    {"The desktop's boxes clicked save their new state",
     DLG_SETUP_PAGE,
     {{SET_NOTIFY, "Yes"}, {SET_TRAY_ICON, "No"}},
     [](HWND page) {
       // The two boxes start in opposite states, so one click each covers both directions: Yes to
       // No and No to Yes.
       Click(page, SETUP_NOTIFY);
       Click(page, SETUP_TRAY_ICON);
     },
     {},
     {},
     {{"Notify", "No"}, {"TrayIcon", "Yes"}}},
    {"Beep stored No opens with the beep controls disabled",
     DLG_SETUP_PAGE,
     {{SET_BEEP, "No"}},
     nullptr,
     {{SETUP_BEEP, false}},
     BeepControlsEnabled(false),
     {}},
    {"Beep neither on nor off opens unchecked with the controls enabled",
     DLG_SETUP_PAGE,
     {{SET_BEEP, "maybe"}},
     nullptr,
     {{SETUP_BEEP, false}},
     BeepControlsEnabled(true),
     {}},
    {"Unchecking Beep disables its controls",
     DLG_SETUP_PAGE,
     {{SET_BEEP, "Yes"}},
     [](HWND page) { Click(page, SETUP_BEEP); },
     {},
     BeepControlsEnabled(false),
     {{"Beep", "No"}}},
    {"Checking Beep enables its controls",
     DLG_SETUP_PAGE,
     {{SET_BEEP, "No"}},
     [](HWND page) { Click(page, SETUP_BEEP); },
     {},
     BeepControlsEnabled(true),
     {{"Beep", "Yes"}}},
    {"Each clicked box saves its new state",
     DLG_SETUP_PAGE,
     {{SET_CLOSE_AFTER_SEND, "No"},
      {SET_CLOSE_AFTER_REPLY, "Yes"},
      {SET_POPUP_JOTNET, "No"},
      {SET_ARE_YOU_SURE, "Yes"}},
     [](HWND page) {
       // The stored values alternate No, Yes, No, Yes, so a page that wrote the same word for each
       // box would fail here.
       for (ULONG id :
            {SETUP_CLOSE_AFTER_SEND, SETUP_CLOSE_AFTER_REPLY, SETUP_POPUP, SETUP_ARE_YOU_SURE}) {
         Click(page, id);
       }
     },
     {},
     {},
     {{"CloseAfterSend", "Yes"},
      {"CloseAfterReply", "No"},
      {"PopUpJotnet", "Yes"},
      {"AreYouSure", "No"}}},
    {"A box clicked twice is still saved",
     DLG_SETUP_PAGE,
     {{SET_CLOSE_AFTER_SEND, "y"}, {SET_BEEP, "1"}},
     [](HWND page) {
       // Two clicks bring both boxes back to checked, yet both keys are expected as "Yes" in place
       // of "y" and "1". A box is saved because it was clicked, not because its state differs,
       // unlike the spin buttons below.
       for (int i = 0; i < 2; ++i) {
         Click(page, SETUP_CLOSE_AFTER_SEND);
         Click(page, SETUP_BEEP);
       }
     },
     {},
     BeepControlsEnabled(true),
     {{"CloseAfterSend", "Yes"}, {"Beep", "Yes"}}},
    {"Keep unsent notes opens off and is saved when clicked",
     DLG_SETUP_PAGE,
     {},
     [](HWND page) {
       // Nothing is stored for this box, so the state seen here is its default; one click must
       // then save "Yes".
       EXPECT_FALSE(config_test::IsChecked(page, SETUP_KEEP_UNDELIVERED));
       Click(page, SETUP_KEEP_UNDELIVERED);
     },
     {},
     BeepControlsEnabled(true),
     {{"KeepUndelivered", "Yes"}}},
    {"Mini ICON clicked without a main window only saves",
     DLG_SETUP_PAGE,
     {{SET_JOTNET_ICON, "No"}},
     [](HWND page) { Click(page, SETUP_MINI_ICON); },
     {},
     {},
     {{"JotnetIcon", "Yes"}}},
    {"Spin values turned are saved",
     DLG_SETUP_PAGE,
     {{SET_FREQUENCY, "440"}, {SET_DURATION, "100"}, {SET_CLEAR_AUTO, "0"}},
     [](HWND page) {
       // All three values are allowed as they stand, 120 being the upper limit of SETUP_CLEAR_AUTO
       // itself.
       TurnSpin(page, SETUP_FREQUENCY, 3000);
       TurnSpin(page, SETUP_DURATION, 900);
       TurnSpin(page, SETUP_CLEAR_AUTO, 120);
     },
     {},
     {},
     {{"Frequency", "3000"}, {"Duration", "900"}, {"ClearAuto", "120"}}},
    {"Spin values turned and back save nothing",
     DLG_SETUP_PAGE,
     {{SET_FREQUENCY, "440"}, {SET_CLEAR_AUTO, "5"}},
     [](HWND page) {
       // Both spin buttons really move before they return, so the row shows that the value at
       // close counts and not the fact that it was touched.
       TurnSpin(page, SETUP_FREQUENCY, 441);
       TurnSpin(page, SETUP_CLEAR_AUTO, 6);
       TurnSpin(page, SETUP_FREQUENCY, 440);
       TurnSpin(page, SETUP_CLEAR_AUTO, 5);
     },
     {},
     {},
     {}},
    {"Spin values stop at their limits",
     DLG_SETUP_PAGE,
     {{SET_FREQUENCY, "440"}, {SET_DURATION, "100"}, {SET_CLEAR_AUTO, "5"}},
     [](HWND page) {
       // Each request is one step past a limit: 9 becomes 10, 1001 becomes 1000 and 121 becomes
       // 120. The limited values differ from the stored 440, 100 and 5, so they are saved.
       TurnSpin(page, SETUP_FREQUENCY, 9);
       TurnSpin(page, SETUP_DURATION, 1001);
       TurnSpin(page, SETUP_CLEAR_AUTO, 121);
     },
     {},
     {},
     {{"Frequency", "10"}, {"Duration", "1000"}, {"ClearAuto", "120"}}},
    {"Spin values stored outside their limits and left untouched are used as shown, not written",
     DLG_SETUP_PAGE,
     {{SET_FREQUENCY, "9999"}, {SET_DURATION, "5"}, {SET_CLEAR_AUTO, "500"}},
     [](HWND page) {
       // The page pulls 9999 down to 5000, 5 up to 10 and 500 down to 120. The saved list stays
       // empty, so the profile keeps the old text, while the row's last list expects the limited
       // numbers in use.
       EXPECT_EQ(SpinValue(page, SETUP_FREQUENCY), 5000);
       EXPECT_EQ(SpinValue(page, SETUP_DURATION), 10);
       EXPECT_EQ(SpinValue(page, SETUP_CLEAR_AUTO), 120);
     },
     {},
     {},
     {},
     {{SET_FREQUENCY, "5000"}, {SET_DURATION, "10"}, {SET_CLEAR_AUTO, "120"}}},
    {"Spin values stored outside their limits and turned are saved",
     DLG_SETUP_PAGE,
     {{SET_FREQUENCY, "9999"}, {SET_DURATION, "5"}, {SET_CLEAR_AUTO, "500"}},
     [](HWND page) {
       // Each new value differs from both the stored and the shown one, as with 5, shown as 10 and
       // turned to 11, so the save cannot be mistaken for the limit being written back.
       TurnSpin(page, SETUP_FREQUENCY, 4000);
       TurnSpin(page, SETUP_DURATION, 11);
       TurnSpin(page, SETUP_CLEAR_AUTO, 60);
     },
     {},
     {},
     {{"Frequency", "4000"}, {"Duration", "11"}, {"ClearAuto", "60"}}},
};

// Every row becomes a test of its own, so a failing row does not stop the others.
INSTANTIATE_TEST_SUITE_P(Cases, SetupPage, testing::ValuesIn(SETUP_PAGE_CASES),
                         config_test::CaseName);

// A stand-in for the main window that counts the form changes it is asked
// for.
int RestoreRequests = 0;
MRESULT StandInMainProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // The request is counted and answered here without being passed on; all other messages get the
  // default handling.
  if (msg == UM_RESTORE_WINDOW) {
    ++RestoreRequests;
    return 0;
  }
  return DefaultDialogProc(hwnd, msg, mp1, mp2);
}

// A changed mini-icon choice switches the main window's form only while
// the window is restored, which a shown window is until it is first
// minimised or maximised; in every state the choice is saved.
TEST_F(ConfigTest, MiniIconChoiceSwitchesTheFormOnlyOfARestoredMainWindow) {
  const struct {
    const char* label;
    std::vector<ULONG> states;  // Applied to the main window in turn.
    bool switched;
  } cases[] = {
      {"restored after a minimise", {SWP_MINIMIZE, SWP_RESTORE}, true},
      {"minimised", {SWP_MINIMIZE}, false},
      {"maximised", {SWP_MAXIMIZE}, false},
      {"shown and never minimised or maximised, as at a first start", {}, true},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.label);
    // The rows run inside one test, so log state and settings are set up anew for each. A restore
    // line from an earlier row must not satisfy the search below.
    ResetDebugLogState();
    Start({{SET_JOTNET_ICON, "No"}});
    const HWND main = OpenDialog(DLG_MAIN, StandInMainProc, HWND_DESKTOP, nullptr);
    // Set before the configuration window opens, because the choice can reach a main window only
    // through this handle; the table's row without a main window expects just the save.
    MainWindowHandle = main;
    for (ULONG state : row.states) {
      WinSetWindowPos(main, 0, 0, 0, 0, 0, state);
    }
    // Zeroed after the window has been put in its state, so that only requests made from here on
    // are counted.
    RestoreRequests = 0;
    OpenConfig();
    Click(Page(DLG_SETUP_PAGE), SETUP_MINI_ICON);
    ASSERT_TRUE(PressDone());
    // Waits until the queue is empty before counting, so that a count of 0 means no request was
    // made, not that one is still waiting.
    shell_test::PumpUntil([] { return WinQueryQueuedCount() == 0; });
    EXPECT_EQ(RestoreRequests, row.switched ? 1 : 0);
    EXPECT_EQ(DebugLog().find("O_CONFIG - RESTORE") != std::string::npos, row.switched);
    // The choice must arrive both in the settings in memory and in the stored profile, whether or
    // not the form was switched.
    EXPECT_EQ(SettingValue(SET_JOTNET_ICON), "Yes");
    EXPECT_EQ(StoredSetting(SET_JOTNET_ICON), "Yes");
    // Cleared before the window is destroyed, so the handle never names a dead window.
    MainWindowHandle = 0;
    WinDestroyWindow(main);
  }
}

TEST_F(ConfigTest, SetupPageWritesItsClosingLineAndNoRestoreUntouched) {
  Start();
  OpenConfig();
  ASSERT_TRUE(PressDone());
  // The closing line must appear once even though nothing was changed, whereas the restore line
  // needs a new mini-icon choice.
  EXPECT_EQ(program_copy::CountOccurrences(DebugLog(), "Closing O_CONFIG"), 1);
  EXPECT_EQ(DebugLog().find("O_CONFIG - RESTORE"), std::string::npos);
}

}  // namespace
