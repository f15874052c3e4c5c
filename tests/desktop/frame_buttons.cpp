// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/desktop/frame_buttons.h"

#include <QSettings>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/win/test_seams.h"
#include "resources/resource_ids.h"
#include "settings/settings.h"
#include "shell/main_window_forms.h"
#include "transport/user_messages.h"

namespace desktop_check {

namespace {

SWP Position(HWND hwnd) {
  SWP swp;
  WinQueryWindowPos(hwnd, &swp);
  return swp;
}

// Pumps messages until done returns true or the limit of 10000 ms runs out, and returns false in
// the latter case. The callback takes only a void*, so done travels by address; the const_cast
// merely gets it through that parameter, and the lambda casts it back to const before calling it.
bool WaitFor(const std::function<bool()>& done) {
  return WinPumpUntil(
      [](void* context) { return (*static_cast<const std::function<bool()>*>(context))(); },
      const_cast<std::function<bool()>*>(&done), 10000);
}

Expect CompactForm(ULONG id) {
  return id == MAIN_STATUS_LIST ? Expect::MayBeCut : Expect::Whole;
}

// CheckControls skips hidden controls, so Unseen bears on those still shown: they must lie outside
// the visible client area.
Expect MiniIconForm(ULONG id) {
  return id == MAIN_MINI_ICON ? Expect::Whole : Expect::Unseen;
}

// The casts match %ld whatever type LONG is. Two 64-bit values of 20 characters each, with the
// punctuation and the final null, take 45 of the 48 bytes.
std::string Place(LONG x, LONG y) {
  char text[48];
  std::snprintf(text, sizeof text, "(%ld, %ld)", static_cast<long>(x), static_cast<long>(y));
  return text;
}

// The form stands where the user left the window, the program remembers
// that place, and the X server has the client area's lower left corner
// where it had it then.
void CheckPlace(Checker& checker, const std::string& name, HWND main, const POINTL& place,
                const QRect& before, const QRect& after) {
  const SWP swp = Position(main);
  if (swp.x != place.x || swp.y != place.y) {
    checker.Fail(name, "the form stands at " + Place(swp.x, swp.y) + ", the user left it at " +
                           Place(place.x, place.y));
  }
  if (SavedPlacement.x != place.x || SavedPlacement.y != place.y) {
    checker.Fail(name, "the remembered place is " + Place(SavedPlacement.x, SavedPlacement.y) +
                           ", the user left the window at " + Place(place.x, place.y));
  }
  // The forms differ in size, so only the left and bottom edges can be compared. Each may be off
  // by one pixel: a left edge of 200 may come back as 201, but 202 fails.
  const bool sameCorner = std::abs(after.left() - before.left()) <= 1 &&
                          std::abs(after.bottom() - before.bottom()) <= 1;
  if (!sameCorner) {
    checker.Fail(name, "the client area is at " + Describe(after) + ", its lower left corner was " +
                           "at the one of " + Describe(before));
  }
  if (swp.x == place.x && swp.y == place.y && sameCorner)
    checker.Note(name, "stands and is remembered at " + Place(place.x, place.y));
}

// Presses the maximise button that the window manager draws on the frame;
// true once the frame took the state.
bool PressMaximizeButton(Checker& checker, const std::string& name, HWND main, ULONG state) {
  std::vector<QRect> buttons;
  const unsigned long windowId = WinQueryWidget(main)->winId();
  if (!QueryTitleButtons(windowId, &buttons) || buttons.size() < 2) {
    checker.Fail(name, "the title bar shows no maximise button");
    return false;
  }
  // Counts on the maximise button being last but one in the list: with three buttons that is index
  // 1. The size test above keeps the unsigned subtraction from wrapping round.
  const QRect maximize = buttons[buttons.size() - 2];
  checker.Note(name, "maximise button pressed at " + Describe(maximize));
  // The window manager acts on the click in its own time, so the frame's flags are polled until
  // they show the state.
  if (!Click(maximize.center()) ||
      !WaitFor([main, state] { return (Position(main).fl & state) != 0; })) {
    checker.Fail(name, "the frame's maximise button did not change the form");
    return false;
  }
  return true;
}

// One row of the table below. The name also names the screenshot files, so it must be unique;
// state is the flag awaited after the press, and sizeable is what the window manager's offers are
// held against.
struct Press {
  const char* name;
  bool miniIcon;
  ULONG state;
  Expect (*expect)(ULONG);
  bool sizeable;
};

// Each press of the maximise button switches between the full form and
// the restored one (compact, or the mini icon with JotnetIcon on).
constexpr Press kPresses[] = {
    {"main-full-by-button", false, SWP_MAXIMIZE, AllWhole, true},
    {"main-compact-by-button", false, SWP_RESTORE, CompactForm, true},
    {"main-full-by-button-again", true, SWP_MAXIMIZE, AllWhole, true},
    {"main-mini-icon-by-button", true, SWP_RESTORE, MiniIconForm, false},
};

}  // namespace

POINTL CheckFrameButtons(Checker& checker, HWND main) {
  // The earlier checks leave the mini icon on. The setting must change before the message, since
  // the restore picks its form by it.
  SetSettingValue(SET_JOTNET_ICON, "No");
  WinSendMsg(main, UM_RESTORE_WINDOW, MPVOID, MPVOID);
  QRect client;
  XPlacement placement;
  const SWP start = Position(main);
  if (!checker.Check({"main-before-move", main, CompactForm, true}, &client) ||
      !QueryPlacement(WinQueryWidget(main)->winId(), &placement)) {
    return {start.x, start.y};
  }
  // The user moves the window by its title bar.
  const QPoint title(client.left() + client.width() / 3, client.top() - placement.frame.top() / 2);
  const auto moved = [main, start] {
    const SWP now = Position(main);
    return now.x != start.x || now.y != start.y;
  };
  if (!Drag(title, title + QPoint(120, 60)) || !WaitFor(moved)) {
    checker.Fail("main-moved", "the window did not follow the drag of its title bar");
    return {start.x, start.y};
  }
  // The place is read back from the window, not reckoned from the drag's 120 and 60 pixels, so the
  // window manager need not follow the pointer exactly.
  const SWP now = Position(main);
  const POINTL place{now.x, now.y};
  QRect reference;
  checker.Check({"main-moved", main, CompactForm, true}, &reference);
  // With the same rectangle passed twice the corner test always holds; this call tests the
  // window's position and the remembered one.
  CheckPlace(checker, "main-moved", main, place, reference, reference);
  // The order of the rows matters, as each press starts from the form the one before it left.
  for (const Press& press : kPresses) {
    SetSettingValue(SET_JOTNET_ICON, press.miniIcon ? "Yes" : "No");
    if (!PressMaximizeButton(checker, press.name, main, press.state))
      continue;
    QRect after;
    // Check fills after only when it returns true, which it also does when single controls failed,
    // so the place is still tested then.
    if (checker.Check({press.name, main, press.expect, press.sizeable}, &after))
      CheckPlace(checker, press.name, main, place, reference, after);
  }
  return place;
}

void CheckStoredPlace(Checker& checker, HWND main, const POINTL& place) {
  WinSendMsg(main, WM_CLOSE, MPVOID, MPVOID);
  // Opened after WM_CLOSE has been handled, so that it reads what the close stored. main points
  // XDG_CONFIG_HOME at a temporary folder, which keeps the user's own settings out of this.
  QSettings store("Jotnet/2", "Jotnet/2");
  store.beginGroup("WINDOW_POS");
  // A missing key reads as -1, so it shows up as a mismatch unless the window really stands at -1.
  const LONG x = store.value("x", -1).toInt();
  const LONG y = store.value("y", -1).toInt();
  if (x != place.x || y != place.y) {
    checker.Fail("stored-position", "WINDOW_POS holds " + Place(x, y) +
                                        ", the user left the window at " + Place(place.x, place.y));
  } else {
    checker.Note("stored-position", "WINDOW_POS holds " + Place(x, y));
  }
}

}  // namespace desktop_check
