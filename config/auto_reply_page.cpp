// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The Auto Reply page: whether received notes are answered with the
// automatic reply, which information lines go with it, and its text. The
// text is kept with real line breaks in memory and with every carriage
// return coded "~" and every line feed "^" in the profile.
#include <iterator>
#include <string>

#include "config/config_pages.h"
#include "config/page_support.h"
#include "resources/resource_ids.h"
#include "settings/debug_log.h"
#include "settings/profile.h"
#include "settings/settings.h"

namespace {

// What the user can type; line breaks count one byte each.
constexpr LONG AUTO_TEXT_LIMIT = 255;

// In the order they are saved.
constexpr FlagBox AUTO_FLAG_BOXES[] = {
    {AUTO_PAGE_ENABLE, SET_AUTO_REPLY},
    {AUTO_PAGE_VERSION, SET_AUTO_VERSION},
    {AUTO_PAGE_TIME, SET_AUTO_TIME},
    {AUTO_PAGE_NAME, SET_AUTO_NAME},
};

PageStates<ClickedBoxes> States;

// The options and the text mean something only while replies are on.
void EnableOptions(HWND hwnd, bool enable) {
  EnableControls(
      hwnd,
      {AUTO_PAGE_OPTIONS_GROUP, AUTO_PAGE_VERSION, AUTO_PAGE_TIME, AUTO_PAGE_NAME, AUTO_PAGE_TEXT},
      enable);
}

void Open(HWND hwnd) {
  States.Start(hwnd);
  CheckFlagBoxes(hwnd, AUTO_FLAG_BOXES, std::size(AUTO_FLAG_BOXES));
  WinSendDlgItemMsg(hwnd, AUTO_PAGE_TEXT, MLM_SETTEXTLIMIT, MPFROMLONG(AUTO_TEXT_LIMIT), MPVOID);
  WinSetDlgItemText(hwnd, AUTO_PAGE_TEXT, SettingValue(SET_AUTO_TEXT).c_str());
  if (SettingIsOff(SET_AUTO_REPLY)) {
    EnableOptions(hwnd, false);
  }
}

void Clicked(HWND hwnd, ULONG box) {
  ClickedBoxes* clicked = States.Find(hwnd);
  if (clicked == nullptr || box == 0) {
    return;
  }
  clicked->insert(box);
  if (box == AUTO_PAGE_ENABLE) {
    EnableOptions(hwnd, IsChecked(hwnd, AUTO_PAGE_ENABLE));
  }
}

// The field's text with its line breaks as CR LF, as much as the setting's
// copy holds. Every break takes two bytes here, so a full field can be
// longer than that: the text is then cut at a character boundary, and never
// between the two bytes of a break.
std::string ReplyText(HWND hwnd) {
  std::string reply(static_cast<std::size_t>(SettingKeys[SET_AUTO_TEXT].capacity), '\0');
  WinQueryDlgItemText(hwnd, AUTO_PAGE_TEXT, static_cast<LONG>(reply.size()), reply.data());
  reply.resize(reply.find('\0'));
  if (!reply.empty() && reply.back() == '\r') {
    reply.pop_back();
  }
  return reply;
}

void SaveReplyText(HWND hwnd) {
  const std::string reply = ReplyText(hwnd);
  SetSettingValue(SET_AUTO_TEXT, reply);
  SettingWrite(SET_AUTO_TEXT, EncodeAutoText(reply).c_str());
}

bool Close(HWND hwnd) {
  WriteDebugLine("Closing O_AUTO");
  if (const ClickedBoxes* clicked = States.Find(hwnd)) {
    SaveClickedFlags(hwnd, AUTO_FLAG_BOXES, std::size(AUTO_FLAG_BOXES), *clicked);
  }
  if (WinSendDlgItemMsg(hwnd, AUTO_PAGE_TEXT, MLM_QUERYCHANGED, MPVOID, MPVOID) != 0) {
    SaveReplyText(hwnd);
  }
  return true;
}

constexpr PageHandlers HANDLERS = {Open, ControlByBox<Clicked>, nullptr, Close,
                                   ForgetState<States>};

}  // namespace

MRESULT AutoReplyPageProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return PageProc(HANDLERS, hwnd, msg, mp1, mp2);
}
