// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The User page: the user's name, saved at close when the user edited it
// (and announced anew on the network), and the name of the local host for
// reference.
#include <unistd.h>

#include <optional>
#include <string>

#include "config/config_pages.h"
#include "config/page_support.h"
#include "dialog/dialog.h"
#include "resources/resource_ids.h"
#include "settings/debug_log.h"
#include "settings/settings.h"
#include "transport/user_messages.h"

namespace {

// The most of the local host name that is asked for, in bytes.
constexpr std::size_t HOST_NAME_LIMIT = 255;
// The most of an edited field's text that is read, terminator included.
constexpr LONG CHANGED_TEXT_CAPACITY = 512;

constexpr const char* NO_HOST_NAME = "(the host name is not available)";
constexpr const char* NAME_WANTED = "Please type your name first.";

// The text of an entry field when the user edited it since the last ask,
// else nothing.
std::optional<std::string> QueryChangedText(HWND hwnd, ULONG controlId) {
  if (WinSendDlgItemMsg(hwnd, controlId, EM_QUERYCHANGED, MPVOID, MPVOID) == 0) {
    return std::nullopt;
  }
  char text[CHANGED_TEXT_CAPACITY] = {};
  WinQueryDlgItemText(hwnd, controlId, sizeof text, text);
  return std::string(text);
}

void ShowLocalHost(HWND hwnd) {
  char host[HOST_NAME_LIMIT + 1] = {};
  // A name that fills the buffer may come without its terminator.
  const bool known = gethostname(host, HOST_NAME_LIMIT) == 0 && host[0] != '\0';
  WinSetDlgItemText(hwnd, USER_HOST, known ? host : NO_HOST_NAME);
}

bool Close(HWND hwnd) {
  WriteDebugLine("Closing O_USER");
  if (const std::optional<std::string> name = QueryChangedText(hwnd, USER_NAME)) {
    SaveSetting(SET_MY_NAME, *name);
    // The announcement on the network carries the name.
    WinPostMsg(MainWindowHandle.load(), UM_ANNOUNCEMENT_CHANGED, MPVOID, MPVOID);
  }
  return true;
}

void Open(HWND hwnd) {
  WinSetDlgItemText(hwnd, USER_NAME, SettingValue(SET_MY_NAME).c_str());
  ShowLocalHost(hwnd);
  // A user without a name types it first.
  if (SettingValue(SET_MY_NAME).empty()) {
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(hwnd, USER_NAME));
  }
}

constexpr PageHandlers HANDLERS = {Open, nullptr, nullptr, Close, nullptr};

}  // namespace

bool UserPageWantsName(HWND page) {
  char name[2] = {};
  WinQueryDlgItemText(page, USER_NAME, sizeof name, name);
  if (name[0] != '\0') {
    WinSetDlgItemText(page, USER_NAME_HINT, "");
    return false;
  }
  WinSetDlgItemText(page, USER_NAME_HINT, NAME_WANTED);
  WinSetFocus(HWND_DESKTOP, WinWindowFromID(page, USER_NAME));
  return true;
}

MRESULT UserPageProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return PageProc(HANDLERS, hwnd, msg, mp1, mp2);
}
