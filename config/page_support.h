// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the pages of the configuration notebook share: their creation
// record, the saving of a setting (the in-memory copy first, then the
// profile), their check boxes that each stand for one flag setting, and
// the few control calls every page makes.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <map>
#include <set>
#include <string>

#include "platform/win/pmwin.h"

// WM_INITDLG of a page: the page makes itself a record when none came, then
// runs the common creation set-up and help association. Returns 0.
MRESULT InitPage(HWND page, MPARAM mp1, MPARAM mp2);

// What a page adds to the program's default dialog procedure; a null entry
// adds nothing. A page's procedure is PageProc with its own table.
struct PageHandlers {
  void (*open)(HWND page);                             // WM_INITDLG, after InitPage.
  void (*control)(HWND page, MPARAM mp1, MPARAM mp2);  // WM_CONTROL.
  void (*command)(HWND page, MPARAM mp1);              // WM_COMMAND; else ignored.
  bool (*close)(HWND page);                            // WM_CLOSE, before the page goes.
  void (*destroy)(HWND page);                          // WM_DESTROY, before the record goes.
};
// A close handler saves what changed on its page and returns true; false
// keeps the page (and so its window) open, when what the user made on it
// could not be saved.

MRESULT PageProc(const PageHandlers& handlers, HWND page, ULONG msg, MPARAM mp1, MPARAM mp2);

// Saving one setting: the copy every reader sees, then the profile key. A
// key that cannot be written is counted as a failed write of the settings,
// which the configuration window tells as it closes.
void SaveSetting(int index, const std::string& value);
void SaveFlag(int index, bool on);       // "Yes" or "No".
void SaveNumber(int index, LONG value);  // "%d".

bool IsChecked(HWND page, ULONG controlId);
void EnableControls(HWND page, std::initializer_list<ULONG> controlIds, bool enable);

// Limits (with SPBM_SETLIMITS or SPBM_OVERRIDESETLIMITS) and the value.
// Returns the value the button shows, which a value outside the limits is
// not.
LONG SetUpSpinButton(HWND page, ULONG controlId, LONG lower, LONG upper, LONG value,
                     ULONG limitsMessage = SPBM_SETLIMITS);
// The value shown; a typed text that is no valid value gives the last good
// one.
LONG SpinValue(HWND page, ULONG controlId);

// A check box that shows one flag setting and saves it when it was clicked.
struct FlagBox {
  ULONG controlId;
  int setting;
};

// The ids of the boxes the user clicked since the page opened.
using ClickedBoxes = std::set<ULONG>;

// What a page of check boxes and spin buttons keeps while it is open: the
// boxes clicked, and the value each spin button showed when the page opened.
struct BoxesAndSpins {
  ClickedBoxes clicked;
  std::map<ULONG, LONG> shownAtOpen;
};

// Saves the spin button's value as the number setting when it differs from
// the setting's copy; a value turned away and back again saves nothing. A
// value still as the button showed it at open is no change of the user's:
// when the button held a stored value within its limits, the copy takes
// the value shown, which the program uses from then on, and the profile
// keeps the value written there.
void SaveSpinValueIfChanged(HWND page, ULONG controlId, int setting, const BoxesAndSpins& state);

// Checks each box whose setting reads as on (ValueIsOn).
void CheckFlagBoxes(HWND page, const FlagBox* boxes, std::size_t count);
// Saves, in table order, each box that was clicked: "Yes" when it is
// checked now, else "No", even when that is the value it had.
void SaveClickedFlags(HWND page, const FlagBox* boxes, std::size_t count,
                      const ClickedBoxes& clicked);

// The box that a WM_CONTROL BN_CLICKED notification names, or 0 for any
// other notification.
ULONG ClickedBox(MPARAM mp1);

// The state a page keeps while it is open, one per page window: made at
// WM_INITDLG, dropped at WM_DESTROY.
template <typename State>
class PageStates {
 public:
  State& Start(HWND page) { return states_[page] = State{}; }
  State* Find(HWND page) {
    const auto found = states_.find(page);
    return found == states_.end() ? nullptr : &found->second;
  }
  void Forget(HWND page) { states_.erase(page); }

 private:
  std::map<HWND, State> states_;
};

// WM_CONTROL of a page whose check boxes are what it reacts to: clicked
// gets the box a click names (0 for any other notification).
template <void (*clicked)(HWND page, ULONG box)>
void ControlByBox(HWND page, MPARAM mp1, MPARAM) {
  clicked(page, ClickedBox(mp1));
}

// WM_DESTROY of a page that keeps a state: the state goes with the page.
template <auto& states>
void ForgetState(HWND page) {
  states.Forget(page);
}
