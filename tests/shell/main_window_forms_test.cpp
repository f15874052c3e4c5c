// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The main window's forms: what each transition leaves on the screen (size,
// frame state, frame controls, title, which of Send and the mini icon shows)
// and how the window takes up its stored placement when it is created.
#include "shell/main_window_forms.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSettings>
#include <QWidget>
#include <QWindow>
#include <string>
#include <vector>

#include "tests/shell/main_window_fixture.h"

namespace {

using shell_test::MainWindowTest;
using shell_test::TakeQuit;

enum class Form { Full, CompactByRestore, CompactByMessage, MiniIcon, Minimized };

enum class Event { Maximize, Restore, Minimize, RestoreMessage, MaximizeCommand };

struct Step {
  Event event;
  bool jotnetIcon = false;
};

struct FormCase {
  const char* label;
  std::vector<Step> reach;  // From the compact form the window is created in.
  Step event;
  Form expected;
};

void PrintTo(const FormCase& c, std::ostream* os) {
  *os << c.label;
}

class MainWindowForms : public MainWindowTest {
 protected:
  void Open() {
    WriteUsualProfile();
    ASSERT_NE(OpenMain(false), 0u);
  }

  void Apply(const Step& step) {
    SetSettingValue(SET_JOTNET_ICON, step.jotnetIcon ? "Yes" : "No");
    switch (step.event) {
      case Event::Maximize:
        WinSetWindowPos(main_, 0, 0, 0, 0, 0, SWP_MAXIMIZE);
        break;
      case Event::Restore:
        WinSetWindowPos(main_, 0, 0, 0, 0, 0, SWP_RESTORE);
        break;
      case Event::Minimize:
        WinSetWindowPos(main_, 0, 0, 0, 0, 0, SWP_MINIMIZE);
        break;
      case Event::RestoreMessage:
        WinSendMsg(main_, UM_RESTORE_WINDOW, 0, 0);
        break;
      case Event::MaximizeCommand:
        WinSendMsg(main_, WM_COMMAND, MPFROMSHORT(CMD_MENU_MAXIMIZE), MPFROM2SHORT(CMDSRC_MENU, 0));
        break;
    }
  }

  SWP Pos(HWND hwnd) const {
    SWP swp;
    WinQueryWindowPos(hwnd, &swp);
    return swp;
  }
  SWP ControlPos(ULONG id) const { return Pos(WinWindowFromID(main_, id)); }
  std::string Title() const {
    char title[64] = {};
    WinQueryWindowText(main_, sizeof title, title);
    return title;
  }
  bool FrameControlsOn() const {
    return WinWindowFromID(main_, FID_SYSMENU) != 0 && WinWindowFromID(main_, FID_MINMAX) != 0;
  }
  bool Shows(ULONG id) const { return WinIsWindowVisible(WinWindowFromID(main_, id)) != 0; }

  void ExpectForm(Form form) const {
    const SWP swp = Pos(main_);
    const LONG titleBar = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
    // The compact and mini-icon forms are neither minimised nor maximised.
    const ULONG state = swp.fl & (SWP_MINIMIZE | SWP_MAXIMIZE);
    switch (form) {
      case Form::Full:
        EXPECT_EQ(state, SWP_MAXIMIZE);
        EXPECT_EQ(swp.cx, SavedPlacement.cx);
        EXPECT_EQ(swp.cy, SavedPlacement.cy);
        break;
      case Form::CompactByRestore:
        EXPECT_EQ(state, 0u);
        EXPECT_EQ(swp.cx, SavedPlacement.cx);
        EXPECT_EQ(swp.cy, ControlPos(MAIN_ABOUT).cy + ControlPos(MAIN_CONFIG).cy + 10);
        break;
      case Form::CompactByMessage:
        EXPECT_EQ(state, 0u);
        EXPECT_EQ(swp.cx, SavedPlacement.cx);
        EXPECT_EQ(swp.cy, titleBar + ControlPos(MAIN_CLEAR).cy + 10);
        break;
      case Form::MiniIcon:
        EXPECT_EQ(state, 0u);
        EXPECT_EQ(swp.cx, ControlPos(MAIN_MINI_ICON).cx);
        EXPECT_EQ(swp.cy, titleBar + ControlPos(MAIN_MINI_ICON).cy + 5);
        break;
      case Form::Minimized:
        EXPECT_EQ(state, SWP_MINIMIZE);
        EXPECT_FALSE(Shows(MAIN_SEND));
        EXPECT_FALSE(Shows(MAIN_MINI_ICON));
        return;
    }
    const bool mini = form == Form::MiniIcon;
    EXPECT_EQ(FrameControlsOn(), !mini);
    EXPECT_EQ(Title(), mini ? "" : "Jotnet/2");
    EXPECT_EQ(Shows(MAIN_SEND), !mini);
    EXPECT_EQ(Shows(MAIN_MINI_ICON), mini);
  }
};

class FormTransition : public MainWindowForms, public testing::WithParamInterface<FormCase> {};

TEST_P(FormTransition, LeavesTheExpectedForm) {
  Open();
  for (const Step& step : GetParam().reach) {
    Apply(step);
  }
  Apply(GetParam().event);
  ExpectForm(GetParam().expected);
}

const Step MAXIMIZE{Event::Maximize};
const Step MINIMIZE{Event::Minimize};
const Step RESTORE_COMPACT{Event::Restore, false};
const Step RESTORE_MINI{Event::Restore, true};

INSTANTIATE_TEST_SUITE_P(
    Forms, FormTransition,
    testing::Values(
        FormCase{"CompactMaximizeButton", {}, MAXIMIZE, Form::Full},
        FormCase{"CompactMaximizeCommand", {}, {Event::MaximizeCommand}, Form::Full},
        FormCase{"FullRestoreIconOff", {MAXIMIZE}, RESTORE_COMPACT, Form::CompactByRestore},
        FormCase{"FullRestoreIconOn", {MAXIMIZE}, RESTORE_MINI, Form::MiniIcon},
        FormCase{"MinimizedRestoreIconOff", {MINIMIZE}, RESTORE_COMPACT, Form::CompactByRestore},
        FormCase{"MinimizedRestoreIconOn", {MINIMIZE}, RESTORE_MINI, Form::MiniIcon},
        FormCase{"CompactMinimize", {}, MINIMIZE, Form::Minimized},
        FormCase{"FullMinimize", {MAXIMIZE}, MINIMIZE, Form::Minimized},
        FormCase{"MiniIconMaximizeCommand",
                 {MAXIMIZE, RESTORE_MINI},
                 {Event::MaximizeCommand},
                 Form::Full},
        FormCase{"CompactRestoreMessageIconOn", {}, {Event::RestoreMessage, true}, Form::MiniIcon},
        FormCase{"MiniIconRestoreMessageIconOff",
                 {MAXIMIZE, RESTORE_MINI},
                 {Event::RestoreMessage, false},
                 Form::CompactByMessage}),
    [](const testing::TestParamInfo<FormCase>& info) { return std::string(info.param.label); });

TEST_F(MainWindowForms, FirstStartComesUpCompactWhereTheCommonHandlerPutIt) {
  Open();
  const SWP swp = Pos(main_);
  EXPECT_EQ(swp.x, SavedPlacement.x);
  EXPECT_EQ(swp.y, SavedPlacement.y);
  EXPECT_EQ(swp.cx, SavedPlacement.cx);
  EXPECT_EQ(swp.cy, WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR) + ControlPos(MAIN_SEND).cy + 10);
  EXPECT_EQ(swp.fl, SWP_RESTORE) << "the compact form counts as restored for the Setup page";
  EXPECT_TRUE(FrameControlsOn());
  EXPECT_FALSE(Shows(MAIN_MINI_ICON));
  EXPECT_NE(DebugLog().find("Restore Window Pos not found - Defaults"), std::string::npos);
}

TEST_F(MainWindowForms, MaximizingFromCompactKeepsTheCompactFormsPlace) {
  Open();
  WinSetWindowPos(main_, 0, 100, 50, 0, 0, SWP_MOVE);
  Apply(MAXIMIZE);
  const SWP swp = Pos(main_);
  EXPECT_EQ(swp.x, 100);
  EXPECT_EQ(swp.y, 50);
}

TEST_F(MainWindowForms, RestoringAfterMinimizeReturnsToWhereTheWindowStood) {
  Open();
  WinSetWindowPos(main_, 0, 120, 70, 0, 0, SWP_MOVE);
  Apply(MINIMIZE);
  Apply(RESTORE_COMPACT);
  const SWP swp = Pos(main_);
  EXPECT_EQ(swp.x, 120);
  EXPECT_EQ(swp.y, 70);
  ExpectForm(Form::CompactByRestore);
}

// The window manager's own frame buttons. A manager carries out its
// maximise itself first: it moves and sizes the window to the screen's work
// area, and only then reports the maximised state. The offscreen platform
// does the same for a state set on the native window, so the events reach
// the layer in the order a real manager sends them.
enum class Press { Maximize, Minimize, Restore };

struct ButtonCase {
  const char* label;
  std::vector<Press> presses;
  Form expected;
};

void PrintTo(const ButtonCase& c, std::ostream* os) {
  *os << c.label;
}

class FrameButtons : public MainWindowForms, public testing::WithParamInterface<ButtonCase> {
 protected:
  // The manager's buttons act on the native window, not through the layer.
  // Its maximise button stays a maximise button while the layer keeps the
  // full form as a normal window, so pressing it again restores.
  void PressManagersButton(Press press) {
    QWindow* native = WinQueryWidget(main_)->windowHandle();
    ASSERT_NE(native, nullptr);
    const ULONG before = Pos(main_).fl;
    switch (press) {
      case Press::Maximize:
        native->setWindowStates(Qt::WindowMaximized);
        break;
      case Press::Minimize:
        native->setWindowStates(Qt::WindowMinimized);
        break;
      case Press::Restore:
        native->setWindowStates(Qt::WindowNoState);
        break;
    }
    ASSERT_TRUE(shell_test::PumpUntil([&] { return Pos(main_).fl != before; }, 5000))
        << "the layer never took up the manager's state change";
    // The manager's own moves and the answers to the layer's requests are
    // all in by now.
    for (int round = 0; round < 5; ++round) {
      QCoreApplication::processEvents();
      PumpPosted();
    }
  }

  void PumpPosted() {
    shell_test::PumpUntil([] { return WinQueryQueuedCount() == 0; }, 5000);
  }

  std::pair<int, int> StoredPlace() {
    WinSendMsg(main_, WM_CLOSE, 0, 0);
    TakeQuit();
    QSettings store("Jotnet/2", "Jotnet/2");
    store.beginGroup("WINDOW_POS");
    return {store.value("x").toInt(), store.value("y").toInt()};
  }
};

TEST_P(FrameButtons, GiveTheFormAtThePlaceTheUserLeftTheWindow) {
  Open();
  WinSetWindowPos(main_, 0, 140, 90, 0, 0, SWP_MOVE);
  for (const Press press : GetParam().presses) {
    PressManagersButton(press);
  }
  ExpectForm(GetParam().expected);
  if (GetParam().expected != Form::Minimized) {
    const SWP swp = Pos(main_);
    EXPECT_EQ(swp.x, 140);
    EXPECT_EQ(swp.y, 90);
  }
  EXPECT_EQ(SavedPlacement.x, 140);
  EXPECT_EQ(SavedPlacement.y, 90);
  EXPECT_EQ(StoredPlace(), std::make_pair(140, 90));
}

INSTANTIATE_TEST_SUITE_P(
    Forms, FrameButtons,
    testing::Values(
        ButtonCase{"Maximize", {Press::Maximize}, Form::Full},
        ButtonCase{"MaximizeTwice", {Press::Maximize, Press::Maximize}, Form::CompactByRestore},
        ButtonCase{"MaximizeMinimize", {Press::Maximize, Press::Minimize}, Form::Minimized},
        ButtonCase{"MinimizeRestore", {Press::Minimize, Press::Restore}, Form::CompactByRestore},
        ButtonCase{"MaximizeTwiceMaximize",
                   {Press::Maximize, Press::Maximize, Press::Maximize},
                   Form::Full}),
    [](const testing::TestParamInfo<ButtonCase>& info) { return std::string(info.param.label); });

class StoredPlacement : public MainWindowForms {
 protected:
  // Runs one main window from creation to its close, leaving the position
  // it had in the store, as one run of the program does.
  void RunOnce(const std::function<void()>& beforeClose) {
    Open();
    beforeClose();
    WinSendMsg(main_, WM_CLOSE, 0, 0);
    TakeQuit();
    WinDestroyWindow(main_);
    ClearAllSettings();
  }
};

TEST_F(StoredPlacement, RestoredWindowWithJotnetIconComesUpAsTheMiniIcon) {
  RunOnce([&] { WinSetWindowPos(main_, 0, 60, 80, 0, 0, SWP_MOVE); });
  WriteProfile({{SET_JOTNET_ICON, "Yes"}});
  Open();
  EXPECT_FALSE(FrameControlsOn());
  EXPECT_EQ(Title(), "");
  EXPECT_FALSE(Shows(MAIN_SEND));
  EXPECT_TRUE(Shows(MAIN_MINI_ICON));
  EXPECT_EQ(Pos(main_).x, 60);
  EXPECT_EQ(Pos(main_).y, 80);
  // "~Maximize" from the popup menu is the way back.
  Apply({Event::MaximizeCommand, true});
  ExpectForm(Form::Full);
}

TEST_F(StoredPlacement, PositionOffTheScreenAtTheLowerLeftIsMirroredBackOnIt) {
  // Stored off the screen, as a larger screen or another layout left it: a
  // window on the screen is never moved off it, a hidden one can be.
  RunOnce([&] {
    WinShowWindow(main_, 0);
    WinSetWindowPos(main_, 0, -30, -40, 0, 0, SWP_MOVE);
  });
  Open();
  EXPECT_EQ(Pos(main_).x, 30);
  EXPECT_EQ(Pos(main_).y, 40);
}

// A place stored on a larger screen, past this one's right and top edges:
// once shown, the window lies whole on the screen, title bar included.
TEST_F(StoredPlacement, PositionPastTheRightAndTopEdgesOfASmallerScreenComesBackOnIt) {
  const LONG screenWidth = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
  const LONG screenHeight = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  RunOnce([&] {
    WinShowWindow(main_, 0);
    WinSetWindowPos(main_, 0, screenWidth - 40, screenHeight - 10, 0, 0, SWP_MOVE);
  });
  Open();
  const SWP place = Pos(main_);
  EXPECT_GE(place.x, 0);
  EXPECT_LE(place.x + place.cx, screenWidth);
  EXPECT_GE(place.y, 0);
  EXPECT_LE(place.y + place.cy, screenHeight);
}

TEST_F(StoredPlacement, CopiesOnOtherPortsShareTheStoredPosition) {
  RunOnce([&] { WinSetWindowPos(main_, 0, 90, 110, 0, 0, SWP_MOVE); });
  port_ = otherPort_.Number();
  Open();
  EXPECT_EQ(Pos(main_).x, 90);
  EXPECT_EQ(Pos(main_).y, 110);
}

}  // namespace
