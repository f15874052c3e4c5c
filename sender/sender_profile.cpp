// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The profile's name and port for the sender, read through the settings
// routines of the program.
//
// Only the start-up values are put in force, never the in-memory settings:
// with "DebugLog" unread the debug log stays off, so the sender never
// writes into (or starts anew) the debug log of a copy running beside it.
#include "sender/sender_profile.h"

#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <system_error>
#include <vector>

#include "settings/profile.h"
#include "settings/settings.h"
#include "settings/startup_values.h"

void UseProgramProfile(const std::string& programPath, const std::string& portText) {
  std::vector<const char*> arguments = {programPath.c_str()};
  if (!portText.empty()) {
    arguments.push_back(portText.c_str());
  }
  SetStartupValues(
      PrepareStartup(programPath.c_str(), static_cast<int>(arguments.size()), arguments.data()));
}

std::string ProfileName() {
  const SettingKey& setting = SettingKeys[SET_MY_NAME];
  std::string name(static_cast<std::size_t>(setting.capacity), '\0');
  SettingRead(SET_MY_NAME, setting.defaultValue, name.data(), name.size());
  name.resize(name.find('\0'));
  return name;
}

std::string LoginName() {
  char login[LOGIN_NAME_MAX + 1] = {};
  if (getlogin_r(login, sizeof login) == 0 && login[0] != '\0') {
    return login;
  }
  passwd entry{};
  passwd* found = nullptr;
  std::vector<char> buffer(16384);
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_name != nullptr) {
    return found->pw_name;
  }
  return {};
}
