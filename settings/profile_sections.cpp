// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The program's own two sections of the profile in force: its settings
// under MainSection and the address book under NAMES_SECTION, both in the
// file at ProfilePath.
//
// They sit above both the profile's file routines and the start-up values,
// which read the profile themselves before the values are in force.
#include <cassert>

#include "settings/profile.h"
#include "settings/settings.h"
#include "settings/startup_values.h"
#include "settings/write_failures.h"

int SettingRead(int index, const char* defaultValue, char* buffer, std::size_t capacity) {
  assert(index >= 0 && index < SETTING_COUNT);
  if (index < 0 || index >= SETTING_COUNT) {
    CopyProfileValue(defaultValue, buffer, capacity);
    return PROFILE_NO_KEY;
  }
  return ProfileRead(MainSection().c_str(), SettingKeys[index].key, defaultValue, buffer, capacity,
                     ProfilePath().c_str());
}

int SettingWrite(int index, const char* value) {
  assert(index >= 0 && index < SETTING_COUNT);
  if (index < 0 || index >= SETTING_COUNT) {
    return PROFILE_NO_FILE;
  }
  const int result =
      ProfileWrite(MainSection().c_str(), SettingKeys[index].key, value, ProfilePath().c_str());
  CountWrite(WrittenFile::Settings, result != PROFILE_NO_FILE);
  return result;
}

int NamesRead(const char* key, const char* defaultValue, char* buffer, std::size_t capacity) {
  return ProfileRead(NAMES_SECTION, key, defaultValue, buffer, capacity, ProfilePath().c_str());
}

int NamesWrite(const char* key, const char* value) {
  return ProfileWrite(NAMES_SECTION, key, value, ProfilePath().c_str());
}
