// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The settings by index, and the table of their profile keys, defaults and
// copy capacities: what the start-up values read before the settings are
// in force, and what the settings themselves keep.
#pragma once

enum SettingIndex : int {
  SET_SOCKET = 0,
  SET_MY_NAME = 1,
  SET_DEBUG_LOG = 2,
  SET_LOG_JOTNET = 3,
  SET_SEND_STATUS = 4,
  SET_SEND_LINES = 5,
  SET_CLOSE_AFTER_SEND = 6,
  SET_CLOSE_AFTER_REPLY = 7,
  SET_POPUP_JOTNET = 8,
  SET_BEEP = 9,
  SET_FREQUENCY = 10,
  SET_DURATION = 11,
  SET_SORT_NAME_LIST = 12,
  SET_LAST_NAME_FIRST = 13,
  SET_SPLIT_PERCENT_SEND = 14,
  SET_SPLIT_PERCENT_CONFIG = 15,
  SET_JOTNET_ICON = 16,
  SET_DEFAULT_6711 = 17,
  SET_ARE_YOU_SURE = 18,
  SET_AUTO_REPLY = 19,
  SET_AUTO_VERSION = 20,
  SET_AUTO_TIME = 21,
  SET_AUTO_NAME = 22,
  SET_AUTO_TEXT = 23,
  SET_REVERSE_LOOKUP = 24,
  SET_CLEAR_AUTO = 25,
  SET_THREADS = 26,
  SET_NOTIFY = 27,
  SET_TRAY_ICON = 28,
  SET_ANNOUNCE = 29,
  SET_KEEP_UNDELIVERED = 30,
  SETTING_COUNT = 31,
};

struct SettingKey {
  const char* key;           // The profile key, such as "SendStatus".
  const char* defaultValue;  // nullptr for setting 0, whose default is PortText.
  int capacity;              // Of the in-memory copy, terminator included; 0 for setting 0.
};

// Indexed by SettingIndex.
extern const SettingKey SettingKeys[SETTING_COUNT];
