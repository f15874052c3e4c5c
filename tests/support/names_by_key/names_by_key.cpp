// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Loading and saving the address book's section key by key.
#include "tests/support/names_by_key/names_by_key.h"

#include <cstddef>
#include <cstdio>
#include <string>

#include "settings/profile.h"

namespace {

// Loads and saves the address book with one profile call per key. Reader and writer both build
// keys with NumberedKey and count from 1, so they agree on them: "Name" and 7 give "Name0007".
std::string NumberedKey(const char* family, std::size_t number) {
  char key[32];
  std::snprintf(key, sizeof key, "%s%04zu", family, number);
  return key;
}

}  // namespace

std::vector<StoredName> ReadStoredNamesByKey(bool readPorts) {
  std::vector<StoredName> stored;
  char name[STORED_NAME_CAPACITY];
  char host[STORED_HOST_CAPACITY];
  char port[STORED_PORT_CAPACITY] = {};
  // Filled before the loop because with readPorts false nothing else writes it, yet every entry
  // copies it.
  std::snprintf(port, sizeof port, "%s", DEFAULT_PORT_TEXT);
  for (std::size_t number = 1; number < NAME_NUMBER_END; ++number) {
    if (NamesRead(NumberedKey("Name", number).c_str(), "", name, sizeof name) != PROFILE_FOUND) {
      // A gap ends the list: with Name0001 and Name0003 stored, one entry is returned.
      break;
    }
    NamesRead(NumberedKey("Host", number).c_str(), "", host, sizeof host);
    if (readPorts) {
      NamesRead(NumberedKey("Port", number).c_str(), DEFAULT_PORT_TEXT, port, sizeof port);
    }
    stored.push_back({name, host, port});
  }
  return stored;
}

void WriteStoredNamesByKey(const std::vector<StoredName>& names, bool writePorts) {
  // Old entries must go first: two names saved over five would otherwise leave Name0003 to
  // Name0005 for the reader to load.
  NamesWrite("", "");
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::size_t number = i + 1;
    NamesWrite(NumberedKey("Name", number).c_str(), names[i].name.c_str());
    NamesWrite(NumberedKey("Host", number).c_str(), names[i].host.c_str());
    if (writePorts) {
      NamesWrite(NumberedKey("Port", number).c_str(), names[i].port.c_str());
    }
  }
  // ReadStoredNamesByKey does not use this count.
  NamesWrite("NameCount", std::to_string(names.size()).c_str());
}
