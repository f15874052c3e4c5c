// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "config/page_support.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>

#include "dialog/default_dialog_proc.h"
#include "dialog/dialog.h"
#include "settings/profile.h"
#include "settings/settings.h"

// A case that breaks goes on to the default procedure after its handler, and one that returns 0
// ends there. So close and destroy handlers run while the page is still whole, and control and
// command messages never reach the default procedure, even when the table has no handler for them.
MRESULT PageProc(const PageHandlers& handlers, HWND page, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      // This must come before the open handler, which may then count on the creation set-up being
      // done.
      InitPage(page, mp1, mp2);
      if (handlers.open != nullptr) {
        handlers.open(page);
      }
      return 0;
    case WM_CONTROL:
      if (handlers.control != nullptr) {
        handlers.control(page, mp1, mp2);
      }
      return 0;
    case WM_COMMAND:
      // A page has no command of its own to ignore: Enter and Escape on a
      // page must not close the notebook.
      if (handlers.command != nullptr) {
        handlers.command(page, mp1);
      }
      return 0;
    case WM_CLOSE:
      // A refusal returns before the default procedure sees WM_CLOSE, which is what keeps the page
      // open.
      if (handlers.close != nullptr && !handlers.close(page)) {
        return 0;
      }
      break;
    case WM_DESTROY:
      if (handlers.destroy != nullptr) {
        handlers.destroy(page);
      }
      break;
    default:
      break;
  }
  return DefaultDialogProc(page, msg, mp1, mp2);
}

MRESULT InitPage(HWND page, MPARAM mp1, MPARAM mp2) {
  if (PVOIDFROMMP(mp2) == nullptr) {
    // A whole record, zeroed, although the common handler uses only its
    // first field: nothing may ever read past the end of the block.
    mp2 = MPFROMP(std::calloc(1, sizeof(WindowRecord)));
  }
  return DefaultDialogProc(page, WM_INITDLG, mp1, mp2);
}

void SaveSetting(int index, const std::string& value) {
  SetSettingValue(index, value);
  SettingWrite(index, value.c_str());
}

void SaveFlag(int index, bool on) {
  SaveSetting(index, on ? "Yes" : "No");
}

namespace {

std::string NumberText(LONG value) {
  // Room enough for a 32-bit int: the longest, -2147483648, takes 11 characters and the
  // terminator.
  char text[16];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
  return text;
}

}  // namespace

void SaveNumber(int index, LONG value) {
  SaveSetting(index, NumberText(value));
}

bool IsChecked(HWND page, ULONG controlId) {
  return WinSendDlgItemMsg(page, controlId, BM_QUERYCHECK, MPVOID, MPVOID) != 0;
}

void EnableControls(HWND page, std::initializer_list<ULONG> controlIds, bool enable) {
  for (const ULONG controlId : controlIds) {
    WinEnableWindow(WinWindowFromID(page, controlId), enable ? 1 : 0);
  }
}

LONG SetUpSpinButton(HWND page, ULONG controlId, LONG lower, LONG upper, LONG value,
                     ULONG limitsMessage) {
  // The limits go first, upper before lower in the message, so that the value set next is held
  // against them and not against the earlier range.
  WinSendDlgItemMsg(page, controlId, limitsMessage, MPFROMLONG(static_cast<ULONG>(upper)),
                    MPFROMLONG(static_cast<ULONG>(lower)));
  WinSendDlgItemMsg(page, controlId, SPBM_SETCURRENTVALUE, MPFROMLONG(static_cast<ULONG>(value)),
                    MPVOID);
  return SpinValue(page, controlId);
}

LONG SpinValue(HWND page, ULONG controlId) {
  // Stays 0 when the query writes nothing, for example when the page has no such control.
  LONG value = 0;
  WinSendDlgItemMsg(page, controlId, SPBM_QUERYVALUE, MPFROMP(&value),
                    MPFROM2SHORT(0, SPBQ_ALWAYSUPDATE));
  return value;
}

// Example with limits 10 to 5000 and a stored 7000, where the button showed 5000 at open: left
// alone, 5000 differs from 7000 but equals the value shown, so only the copy in memory becomes
// 5000. Turned to 4000, it is written to the profile too.
void SaveSpinValueIfChanged(HWND page, ULONG controlId, int setting, const BoxesAndSpins& state) {
  const LONG value = SpinValue(page, controlId);
  if (value == SettingNumber(setting)) {
    return;
  }
  const auto shown = state.shownAtOpen.find(controlId);
  // The page must have recorded this button at open. Where asserts are compiled out, a button
  // without a record is saved as a changed one.
  assert(shown != state.shownAtOpen.end());
  if (shown != state.shownAtOpen.end() && value == shown->second) {
    SetSettingValue(setting, NumberText(value));
    return;
  }
  SaveNumber(setting, value);
}

void CheckFlagBoxes(HWND page, const FlagBox* boxes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    WinSendDlgItemMsg(page, boxes[i].controlId, BM_SETCHECK,
                      MPFROMSHORT(SettingIsOn(boxes[i].setting) ? 1 : 0), MPVOID);
  }
}

void SaveClickedFlags(HWND page, const FlagBox* boxes, std::size_t count,
                      const ClickedBoxes& clicked) {
  for (std::size_t i = 0; i < count; ++i) {
    // A box never clicked is passed over, so its stored text stays as it is, even if it is neither
    // "Yes" nor "No".
    if (clicked.count(boxes[i].controlId) != 0) {
      SaveFlag(boxes[i].setting, IsChecked(page, boxes[i].controlId));
    }
  }
}

ULONG ClickedBox(MPARAM mp1) {
  // The low half of mp1 holds the control's id, the high half the notification code. 0 can mean
  // "no box" only as long as no check box has the id 0.
  return SHORT2FROMMP(mp1) == BN_CLICKED ? SHORT1FROMMP(mp1) : 0;
}
