// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Loading a NameList from the profile's names section and saving it back.
#include <string>
#include <vector>

#include "book/address_book.h"
#include "settings/debug_log.h"
#include "settings/name_store.h"
#include "settings/profile.h"
#include "settings/settings.h"
#include "settings/write_failures.h"

namespace {

// Line ends cannot be stored in a profile value; a blank keeps the text's
// place where the profile would leave the whole value out.
std::string StorableText(const char* text) {
  std::string storable(text);
  for (char& byte : storable) {
    if (byte == '\r' || byte == '\n') {
      byte = ' ';
    }
  }
  return storable;
}

std::string StoredNameOf(const NameEntry& entry, bool lastNameFirst) {
  const char* display = entry.displayName.Text();
  std::string name = StorableText(lastNameFirst ? ToFirstNameFirst(display).c_str() : display);
  return name.empty() ? std::string(EMPTY_NAME_STORED) : name;
}

bool HasEveryText(const NameEntry& entry) {
  return !entry.displayName.Missing() && !entry.host.Missing() && !entry.port.Missing();
}

}  // namespace

void LoadNameList(NameList* list) {
  for (const StoredName& stored : ReadStoredNames(SettingIsOff(SET_DEFAULT_6711))) {
    const char* name = stored.name == EMPTY_NAME_STORED ? "" : stored.name.c_str();
    InsertNameEntry(list, name, stored.host.c_str(), stored.port.c_str());
  }
  SortNameEntries(list);
}

int SaveNameList(const NameList& list, bool lastNameFirst) {
  std::vector<StoredName> stored;
  for (const NameEntry* entry = FirstNameEntry(list); entry != nullptr;
       entry = NextNameEntry(list, entry)) {
    // Saving an entry that lost a text would wipe that text from the file
    // for good, so the book in the file is kept as it is.
    if (!HasEveryText(*entry)) {
      WriteDebugLine("Names not saved: an entry has no text");
      CountWrite(WrittenFile::AddressBook, false);
      return PROFILE_NO_FILE;
    }
    stored.push_back({StoredNameOf(*entry, lastNameFirst), StorableText(entry->host.Text()),
                      StorableText(entry->port.Text())});
  }
  const int result = WriteStoredNames(stored, SettingIsOff(SET_DEFAULT_6711));
  if (result != PROFILE_FOUND) {
    WriteDebugLineF("Error saving names RC=%d", result);
  }
  CountWrite(WrittenFile::AddressBook, result == PROFILE_FOUND);
  return result;
}
