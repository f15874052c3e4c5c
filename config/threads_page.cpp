// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The Threads page: how many send workers start in addition to the first
// one. The transport reads the number once, so a change acts at the next
// start of the program.
#include "config/config_pages.h"
#include "config/page_support.h"
#include "resources/resource_ids.h"
#include "settings/debug_log.h"
#include "settings/settings.h"

namespace {

constexpr LONG FEWEST_THREADS = 0;
constexpr LONG MOST_THREADS = 3;

// Whether the user turned the count.
PageStates<bool> States;

bool Close(HWND hwnd) {
  WriteDebugLine("Closing O_THREADS");
  const bool* changed = States.Find(hwnd);
  if (changed != nullptr && *changed) {
    SaveNumber(SET_THREADS, SpinValue(hwnd, THREADS_COUNT));
  }
  return true;
}

void Open(HWND hwnd) {
  States.Start(hwnd);
  SetUpSpinButton(hwnd, THREADS_COUNT, FEWEST_THREADS, MOST_THREADS, SettingNumber(SET_THREADS));
}

// Only a turn of the spin button counts as a change.
void Control(HWND hwnd, MPARAM mp1, MPARAM) {
  if (SHORT1FROMMP(mp1) == THREADS_COUNT && SHORT2FROMMP(mp1) == SPBN_CHANGE) {
    if (bool* changed = States.Find(hwnd)) {
      *changed = true;
    }
  }
}

constexpr PageHandlers HANDLERS = {Open, Control, nullptr, Close, ForgetState<States>};

}  // namespace

MRESULT ThreadsPageProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return PageProc(HANDLERS, hwnd, msg, mp1, mp2);
}
