// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/support/message_names.h"

#include <cstdio>
#include <span>

#include "transport/user_messages.h"

namespace {

// Turns message numbers and notification codes into text by a linear search of a constant table.
// Messages and notifications have a table each, so a code is never looked up among the messages,
// and both public functions share NameIn for the search and the hex fallback.
struct Named {
  ULONG value;
  const char* name;
};

// A constant with its own name as the text, so that the two cannot differ.
#define NAMED(constant) \
  { constant, #constant }

const Named kMessages[] = {
    NAMED(WM_NULL),
    NAMED(WM_CREATE),
    NAMED(WM_DESTROY),
    NAMED(WM_ENABLE),
    NAMED(WM_SHOW),
    NAMED(WM_MOVE),
    NAMED(WM_SIZE),
    NAMED(WM_ACTIVATE),
    NAMED(WM_SETFOCUS),
    NAMED(WM_COMMAND),
    NAMED(WM_SYSCOMMAND),
    NAMED(WM_HELP),
    NAMED(WM_TIMER),
    NAMED(WM_CLOSE),
    NAMED(WM_QUIT),
    NAMED(WM_CONTROL),
    NAMED(WM_INITDLG),
    NAMED(WM_UPDATEFRAME),
    NAMED(WM_MINMAXFRAME),
    NAMED(WM_SETICON),
    NAMED(WM_BUTTON1DOWN),
    NAMED(WM_BUTTON1DBLCLK),
    NAMED(WM_BUTTON2DOWN),
    NAMED(WM_CHAR),
    NAMED(WM_USER),
    NAMED(UM_TRANSPORT_STATUS),
    NAMED(UM_NOTE_RECEIVED),
    NAMED(UM_REPLY_ADDRESS),
    NAMED(UM_AUTOREPLY_RECEIVED),
    NAMED(UM_RESTORE_WINDOW),
    NAMED(UM_REPLY_QUOTE),
};

const Named kNotifications[] = {
    NAMED(BN_CLICKED), NAMED(EN_CHANGE),   NAMED(CN_EMPHASIS),
    NAMED(CN_ENTER),   NAMED(SPBN_CHANGE), NAMED(BKN_PAGESELECTED),
};

std::string NameIn(std::span<const Named> table, ULONG value) {
  // The first match wins: if two constants had the same value, the one listed earlier would give
  // the name.
  for (const Named& entry : table) {
    if (entry.value == value)
      return entry.name;
  }
  // Room for "0x", the eight digits of a 32-bit value and the terminator; %04x pads 0x42 to
  // "0x0042" but prints 0x12345 in full.
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%04x", static_cast<unsigned>(value));
  return hex;
}

#undef NAMED

}  // namespace

std::string MessageName(ULONG msg) {
  return NameIn(kMessages, msg);
}

std::string NotificationName(USHORT code) {
  return NameIn(kNotifications, code);
}
