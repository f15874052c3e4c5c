// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The table of the settings: profile key, default and copy capacity. The
// automatic-reply text's copy holds the 255 bytes its field takes, with
// room for the terminator.
#include "settings/setting_keys.h"

const SettingKey SettingKeys[SETTING_COUNT] = {
    {"Socket", nullptr, 0},         {"MyName", "", 255},
    {"DebugLog", "No", 8},          {"LogJotnet", "Yes", 8},
    {"SendStatus", "Yes", 8},       {"SendLines", "100", 10},
    {"CloseAfterSend", "No", 8},    {"CloseAfterReply", "No", 8},
    {"PopUpJotnet", "Yes", 8},      {"Beep", "Yes", 8},
    {"Frequency", "2000", 8},       {"Duration", "500", 8},
    {"SortNameList", "Yes", 8},     {"LastNameFirst", "Yes", 8},
    {"SplitPercentSend", "-1", 10}, {"SplitPercentConfig", "-1", 10},
    {"JotnetIcon", "No", 8},        {"Default6711", "Yes", 8},
    {"AreYouSure", "Yes", 8},       {"AutoReply", "No", 8},
    {"AutoVersion", "Yes", 8},      {"AutoTime", "Yes", 8},
    {"AutoName", "Yes", 8},         {"AutoText", "", 256},
    {"ReverseLookup", "Yes", 8},    {"ClearAuto", "0", 10},
    {"Threads", "0", 10},           {"Notify", "Yes", 8},
    {"TrayIcon", "No", 8},          {"Announce", "Yes", 8},
    {"KeepUndelivered", "No", 8},
};
