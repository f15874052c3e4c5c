// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/main_window_forms.h"

#include <cstdlib>

#include "resources/resource_ids.h"
#include "settings/debug_log.h"
#include "settings/settings.h"

// Moves the main window between its forms by showing or hiding the send button and mini icon,
// parking the frame controls and choosing a size. TakeUpStoredPlacement runs once at creation and
// records the template's size here before any stored position is applied. FollowMove and
// minimising then keep x and y current, and the other functions read the rectangle to size or
// place a form. SwitchForm edits the SWP the frame is about to apply, while ReapplyForm and
// MaximizeForm start a change themselves.
Placement SavedPlacement;

namespace {

// Close in main_window.cpp stores the window position under this same application and key, so the
// two pairs must stay equal or the stored position is not found.
constexpr const char* POSITION_APPLICATION = "Jotnet/2";
constexpr const char* POSITION_KEY = "WINDOW_POS";
constexpr const char* MAIN_TITLE = "Jotnet/2";
constexpr ULONG FRAME_CONTROL_FLAGS = FCF_SYSMENU | FCF_MINBUTTON | FCF_MAXBUTTON;
// These are the controls that FRAME_CONTROL_FLAGS names: FID_MINMAX is the one window behind both
// the minimise and maximise flags. Change the two constants together.
constexpr ULONG FRAME_CONTROL_IDS[] = {FID_SYSMENU, FID_MINMAX};

// The frame controls while they sit on the object window, so that they can
// be found again when they go back.
HWND ParkedFrameControls[std::size(FRAME_CONTROL_IDS)] = {};

LONG TitleBarHeight() {
  return WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
}

// The control must exist, since its measurements go straight into the form sizes.
SWP ControlPos(HWND hwnd, ULONG id) {
  SWP swp;
  WinQueryWindowPos(WinWindowFromID(hwnd, id), &swp);
  return swp;
}

void ShowControl(HWND hwnd, ULONG id, bool show) {
  WinShowWindow(WinWindowFromID(hwnd, id), show ? 1 : 0);
}

// Send button and mini icon: one shows in the full and compact forms, the
// other in the mini-icon form.
void ShowSendButton(HWND hwnd) {
  ShowControl(hwnd, MAIN_SEND, true);
  ShowControl(hwnd, MAIN_MINI_ICON, false);
}

void ShowMiniIcon(HWND hwnd) {
  ShowControl(hwnd, MAIN_SEND, false);
  ShowControl(hwnd, MAIN_MINI_ICON, true);
}

void TakeFrameControlsOff(HWND hwnd) {
  for (std::size_t i = 0; i < std::size(FRAME_CONTROL_IDS); ++i) {
    const HWND control = WinWindowFromID(hwnd, FRAME_CONTROL_IDS[i]);
    // A control already parked is no longer a child of hwnd and is not found, so a second call
    // leaves its slot, and with it the only way back, untouched.
    if (control != 0) {
      ParkedFrameControls[i] = control;
      WinSetParent(control, HWND_OBJECT, 0);
    }
  }
  WinSendMsg(hwnd, WM_UPDATEFRAME, MPFROMLONG(FRAME_CONTROL_FLAGS), MPVOID);
}

void PutFrameControlsBack(HWND hwnd) {
  for (HWND& control : ParkedFrameControls) {
    if (control != 0) {
      WinSetParent(control, hwnd, 0);
      // Emptying the slot makes a repeated call move nothing.
      control = 0;
    }
  }
  // Posted, so the frame is rearranged only after the current message is done;
  // TakeFrameControlsOff sends it and has the new layout before it returns.
  WinPostMsg(hwnd, WM_UPDATEFRAME, MPFROMLONG(FRAME_CONTROL_FLAGS), MPVOID);
}

LONG MiniIconFormHeight(HWND hwnd) {
  // With a title bar of 20 and an icon 32 high, the form is 20 + 32 + 5 = 57 high.
  return TitleBarHeight() + ControlPos(hwnd, MAIN_MINI_ICON).cy + 5;
}

void EnterMiniIconForm(HWND hwnd) {
  WriteDebugLine("Restore from MiniIcon");
  TakeFrameControlsOff(hwnd);
  WinInvalidateRect(hwnd, nullptr, 1);
}

}  // namespace

void TakeUpStoredPlacement(HWND hwnd) {
  const HWND miniIcon = WinWindowFromID(hwnd, MAIN_MINI_ICON);
  WinShowWindow(miniIcon, 0);
  WinSendMsg(miniIcon, SM_SETHANDLE,
             MPFROMLONG(WinLoadPointer(HWND_DESKTOP, NULLHANDLE, PTR_MINI_ICON)), MPVOID);
  WinInvalidateRect(miniIcon, nullptr, 0);

  SWP swp;
  WinQueryWindowPos(hwnd, &swp);
  // Must come before WinRestoreWindowPos: the full form needs the created width and height, not
  // those of whichever form was last stored.
  SavedPlacement = {swp.x, swp.y, swp.cx, swp.cy};

  WriteDebugLine("Restoring Window Position");
  if (!WinRestoreWindowPos(POSITION_APPLICATION, POSITION_KEY, hwnd)) {
    WriteDebugLine("Restore Window Pos not found - Defaults");
    WinSetWindowPos(hwnd, 0, 0, 0, SavedPlacement.cx,
                    TitleBarHeight() + ControlPos(hwnd, MAIN_SEND).cy + 10, SWP_SIZE);
  }

  WinQueryWindowPos(hwnd, &swp);
  WriteDebugLineF("After Restore -> tswp.fl = %x", static_cast<unsigned>(swp.fl));
  if (swp.x < 0 || swp.y < 0) {
    // Negative coordinates are mirrored: x = -40, y = 10 becomes 40, 10. SWP_MOVE leaves the size
    // alone, so the zeros are ignored.
    WinSetWindowPos(hwnd, 0, std::abs(swp.x), std::abs(swp.y), 0, 0, SWP_MOVE);
  }

  if (SettingIsOn(SET_JOTNET_ICON) && (swp.fl & SWP_RESTORE) != 0) {
    WriteDebugLine("Jotnet/2 ICON Mode");
    TakeFrameControlsOff(hwnd);
    ShowMiniIcon(hwnd);
    WinSetWindowText(hwnd, "");
  }
}

void FollowMove(HWND hwnd) {
  SWP swp;
  WinQueryWindowPos(hwnd, &swp);
  // A minimised window reports the place of its icon, which would overwrite the place to restore
  // to.
  if ((swp.fl & SWP_MINIMIZE) == 0) {
    SavedPlacement.x = swp.x;
    SavedPlacement.y = swp.y;
  }
}

void SwitchForm(HWND hwnd, SWP* swp) {
  const bool minimizing = (swp->fl & SWP_MINIMIZE) != 0;
  // Unless minimising, both are shown for now; the maximise and restore branches below each hide
  // the one their form does not use.
  ShowControl(hwnd, MAIN_SEND, !minimizing);
  ShowControl(hwnd, MAIN_MINI_ICON, !minimizing);

  SWP current;
  WinQueryWindowPos(hwnd, &current);
  WriteDebugLineF("WM_MINMAXFRAME: mp1(swp) fl=%x, y=%d, x=%d", static_cast<unsigned>(swp->fl),
                  static_cast<int>(swp->y), static_cast<int>(swp->x));
  WriteDebugLineF("oswp.fl=%x y=%d, x=%d", static_cast<unsigned>(current.fl),
                  static_cast<int>(current.y), static_cast<int>(current.x));

  // The full form is the size the window was created with, not the whole screen: a template of 300
  // by 200 maximises to 300 by 200 at the remembered place.
  if ((swp->fl & SWP_MAXIMIZE) != 0) {
    swp->cx = SavedPlacement.cx;
    swp->cy = SavedPlacement.cy;
    swp->x = SavedPlacement.x;
    swp->y = SavedPlacement.y;
    swp->fl = (swp->fl | SWP_SHOW) & ~SWP_HIDE;
    ShowSendButton(hwnd);
    WriteDebugLine("--->>> Maximize");
  } else if ((swp->fl & SWP_RESTORE) != 0) {
    swp->x = SavedPlacement.x;
    swp->y = SavedPlacement.y;
    swp->fl |= SWP_SHOW;
    if (SettingIsOn(SET_JOTNET_ICON)) {
      EnterMiniIconForm(hwnd);
      swp->cy = MiniIconFormHeight(hwnd);
      swp->cx = ControlPos(hwnd, MAIN_MINI_ICON).cx;
      ShowMiniIcon(hwnd);
      WinSetWindowText(hwnd, "");
    } else {
      swp->cy = ControlPos(hwnd, MAIN_ABOUT).cy + ControlPos(hwnd, MAIN_CONFIG).cy + 10;
      swp->cx = SavedPlacement.cx;
      WinSetWindowText(hwnd, MAIN_TITLE);
      ShowSendButton(hwnd);
    }
    WriteDebugLine("--->>> Restore");
  } else if (minimizing) {
    WriteDebugLine("--->>> Minimize");
    // The frame has not applied swp yet, so current still holds the place to come back to.
    SavedPlacement.x = current.x;
    SavedPlacement.y = current.y;
    ShowControl(hwnd, MAIN_SEND, false);
    ShowControl(hwnd, MAIN_MINI_ICON, false);
  }
}

void ReapplyForm(HWND hwnd) {
  WriteDebugLine("User RESTORE Message");
  if (SettingIsOn(SET_JOTNET_ICON)) {
    EnterMiniIconForm(hwnd);
    ShowMiniIcon(hwnd);
    WinSetWindowText(hwnd, "");
    // A plain resize brings no WM_MINMAXFRAME, so SwitchForm does not run and this function sets
    // the controls, title and size itself.
    WinSetWindowPos(hwnd, 0, 0, 0, ControlPos(hwnd, MAIN_MINI_ICON).cx, MiniIconFormHeight(hwnd),
                    SWP_SIZE);
    return;
  }
  ShowSendButton(hwnd);
  PutFrameControlsBack(hwnd);
  WinInvalidateRect(hwnd, nullptr, 1);
  WinSetWindowText(hwnd, MAIN_TITLE);
  const LONG clearHeight = ControlPos(hwnd, MAIN_CLEAR).cy;
  WriteDebugLineF("swp1.cy=%d, swp2.cy=%d", static_cast<int>(clearHeight),
                  static_cast<int>(TitleBarHeight()));
  WinSetWindowPos(hwnd, 0, 0, 0, SavedPlacement.cx, TitleBarHeight() + clearHeight + 10, SWP_SIZE);
}

void MaximizeForm(HWND hwnd) {
  // SwitchForm's maximise branch neither returns the frame controls nor sets the title, so both
  // are done here first.
  PutFrameControlsBack(hwnd);
  WinSetWindowText(hwnd, MAIN_TITLE);
  WinInvalidateRect(hwnd, nullptr, 1);
  // The zeros are placeholders: maximising brings WM_MINMAXFRAME, where SwitchForm fills in
  // SavedPlacement.
  WinSetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_MAXIMIZE);
}
