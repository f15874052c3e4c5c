// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The Setup page: how the windows behave, what the desktop is told, the
// tone when a note arrives, and how long an automatic-reply display stays. A check box is saved
// when it was clicked, a spin button when its value differs at close.
#include <iterator>

#include "config/config_pages.h"
#include "config/page_support.h"
#include "dialog/dialog.h"
#include "resources/resource_ids.h"
#include "settings/debug_log.h"
#include "settings/settings.h"
#include "transport/user_messages.h"

namespace {

// Saved at close in this order, after the mini-icon box.
constexpr FlagBox SETUP_FLAG_BOXES[] = {
    {SETUP_CLOSE_AFTER_SEND, SET_CLOSE_AFTER_SEND},
    {SETUP_KEEP_UNDELIVERED, SET_KEEP_UNDELIVERED},
    {SETUP_CLOSE_AFTER_REPLY, SET_CLOSE_AFTER_REPLY},
    {SETUP_POPUP, SET_POPUP_JOTNET},
    {SETUP_ARE_YOU_SURE, SET_ARE_YOU_SURE},
    {SETUP_BEEP, SET_BEEP},
    {SETUP_NOTIFY, SET_NOTIFY},
};
constexpr FlagBox MINI_ICON_BOX = {SETUP_MINI_ICON, SET_JOTNET_ICON};
constexpr FlagBox TRAY_ICON_BOX = {SETUP_TRAY_ICON, SET_TRAY_ICON};

struct SpinSetting {
  ULONG controlId;
  int setting;
  LONG lower;
  LONG upper;
  ULONG limitsMessage;
};

// Compared and saved at close in this order.
constexpr SpinSetting SETUP_SPIN_BUTTONS[] = {
    {SETUP_FREQUENCY, SET_FREQUENCY, 10, 5000, SPBM_SETLIMITS},
    {SETUP_DURATION, SET_DURATION, 10, 1000, SPBM_SETLIMITS},
    {SETUP_CLEAR_AUTO, SET_CLEAR_AUTO, 0, 120, SPBM_OVERRIDESETLIMITS},
};

PageStates<BoxesAndSpins> States;

// Pitch and length mean something only while the tone is on.
void EnableBeepControls(HWND hwnd, bool enable) {
  EnableControls(
      hwnd, {SETUP_FREQUENCY, SETUP_DURATION, SETUP_FREQUENCY_LABEL, SETUP_DURATION_LABEL}, enable);
}

void Open(HWND hwnd) {
  BoxesAndSpins& state = States.Start(hwnd);
  CheckFlagBoxes(hwnd, SETUP_FLAG_BOXES, std::size(SETUP_FLAG_BOXES));
  CheckFlagBoxes(hwnd, &MINI_ICON_BOX, 1);
  CheckFlagBoxes(hwnd, &TRAY_ICON_BOX, 1);
  if (SettingIsOff(SET_BEEP)) {
    EnableBeepControls(hwnd, false);
  }
  for (const SpinSetting& spin : SETUP_SPIN_BUTTONS) {
    state.shownAtOpen[spin.controlId] =
        SetUpSpinButton(hwnd, spin.controlId, spin.lower, spin.upper, SettingNumber(spin.setting),
                        spin.limitsMessage);
  }
}

void Clicked(HWND hwnd, ULONG box) {
  BoxesAndSpins* state = States.Find(hwnd);
  if (state == nullptr || box == 0) {
    return;
  }
  state->clicked.insert(box);
  if (box == SETUP_BEEP) {
    EnableBeepControls(hwnd, IsChecked(hwnd, SETUP_BEEP));
  }
}

// The main window takes the form the new choice gives, unless it is
// minimised or maximised: then the choice acts at its next restore.
void SaveMiniIcon(HWND hwnd) {
  SaveFlag(MINI_ICON_BOX.setting, IsChecked(hwnd, MINI_ICON_BOX.controlId));
  const HWND main = MainWindowHandle.load();
  SWP position;
  if (main != 0 && WinQueryWindowPos(main, &position) && (position.fl & SWP_RESTORE) != 0) {
    WriteDebugLine("O_CONFIG - RESTORE");
    WinPostMsg(main, UM_RESTORE_WINDOW, MPVOID, MPVOID);
  }
}

bool Close(HWND hwnd) {
  WriteDebugLine("Closing O_CONFIG");
  const BoxesAndSpins* state = States.Find(hwnd);
  if (state == nullptr) {
    return true;
  }
  if (state->clicked.count(MINI_ICON_BOX.controlId) != 0) {
    SaveMiniIcon(hwnd);
  }
  SaveClickedFlags(hwnd, SETUP_FLAG_BOXES, std::size(SETUP_FLAG_BOXES), state->clicked);
  // The icon comes or goes at once, not only at the next start.
  if (state->clicked.count(TRAY_ICON_BOX.controlId) != 0) {
    SaveFlag(TRAY_ICON_BOX.setting, IsChecked(hwnd, TRAY_ICON_BOX.controlId));
    WinPostMsg(MainWindowHandle.load(), UM_TRAY_ICON_CHANGED, MPVOID, MPVOID);
  }
  for (const SpinSetting& spin : SETUP_SPIN_BUTTONS) {
    SaveSpinValueIfChanged(hwnd, spin.controlId, spin.setting, *state);
  }
  return true;
}

constexpr PageHandlers HANDLERS = {Open, ControlByBox<Clicked>, nullptr, Close,
                                   ForgetState<States>};

}  // namespace

MRESULT SetupPageProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return PageProc(HANDLERS, hwnd, msg, mp1, mp2);
}
