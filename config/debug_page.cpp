// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The Debug page: the note log, the debug log, the status lines of the main
// window and how many of them the list keeps.
#include <iterator>

#include "config/config_pages.h"
#include "config/page_support.h"
#include "resources/resource_ids.h"
#include "settings/debug_log.h"
#include "settings/settings.h"

namespace {

constexpr LONG FEWEST_LINES = 1;
constexpr LONG MOST_LINES = 1000;

// In the order they are saved.
constexpr FlagBox DEBUG_FLAG_BOXES[] = {
    {DEBUG_DEBUG_LOG, SET_DEBUG_LOG},
    {DEBUG_LOG_NOTES, SET_LOG_JOTNET},
    {DEBUG_STATUS, SET_SEND_STATUS},
};

PageStates<BoxesAndSpins> States;

// The line count means something only while status lines are shown.
void EnableLines(HWND hwnd, bool enable) {
  EnableControls(hwnd, {DEBUG_LINES_LABEL, DEBUG_LINES}, enable);
}

void Open(HWND hwnd) {
  BoxesAndSpins& state = States.Start(hwnd);
  CheckFlagBoxes(hwnd, DEBUG_FLAG_BOXES, std::size(DEBUG_FLAG_BOXES));
  state.shownAtOpen[DEBUG_LINES] =
      SetUpSpinButton(hwnd, DEBUG_LINES, FEWEST_LINES, MOST_LINES, SettingNumber(SET_SEND_LINES));
  if (SettingIsOff(SET_SEND_STATUS)) {
    EnableLines(hwnd, false);
  }
}

void Clicked(HWND hwnd, ULONG box) {
  BoxesAndSpins* state = States.Find(hwnd);
  if (state == nullptr || box == 0) {
    return;
  }
  state->clicked.insert(box);
  if (box == DEBUG_STATUS) {
    EnableLines(hwnd, IsChecked(hwnd, DEBUG_STATUS));
  }
}

bool Close(HWND hwnd) {
  WriteDebugLine("Closing O_DEBUG");
  if (const BoxesAndSpins* state = States.Find(hwnd)) {
    SaveClickedFlags(hwnd, DEBUG_FLAG_BOXES, std::size(DEBUG_FLAG_BOXES), state->clicked);
    SaveSpinValueIfChanged(hwnd, DEBUG_LINES, SET_SEND_LINES, *state);
  }
  return true;
}

constexpr PageHandlers HANDLERS = {Open, ControlByBox<Clicked>, nullptr, Close,
                                   ForgetState<States>};

}  // namespace

MRESULT DebugPageProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return PageProc(HANDLERS, hwnd, msg, mp1, mp2);
}
