// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Loading and saving the address book's section in one pass.
#include "settings/name_store.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "settings/profile.h"
#include "settings/profile_text.h"
#include "settings/startup_values.h"

namespace {

// Numbers of four digits keep every key of an entry eight characters long,
// so that no key is a prefix of another (the reader's test is a prefix test).
constexpr std::size_t FOUR_DIGIT_END = 10000;
constexpr std::size_t KEY_FAMILY_LENGTH = 4;
constexpr std::size_t KEY_DIGITS = 4;

std::string NumberedKey(const char* family, std::size_t number) {
  char key[32];
  std::snprintf(key, sizeof key, "%s%04zu", family, number);
  return key;
}

// What a reader's buffer of capacity bytes holds of value: it is cut to
// capacity - 1 bytes and, being a zero-terminated text, ends at a zero byte.
std::string BufferValue(std::string_view value, std::size_t capacity) {
  return std::string(value.substr(0, std::min(value.find('\0'), capacity - 1)));
}

// The entry number of a key line of family (such as "Name0012=..."), or 0.
std::size_t KeyNumber(const ProfileKeyLine& line, const char* family) {
  if (!KeyLineMatches(line, family) || line.text.size() < KEY_FAMILY_LENGTH + KEY_DIGITS) {
    return 0;
  }
  std::size_t number = 0;
  for (std::size_t i = KEY_FAMILY_LENGTH; i < KEY_FAMILY_LENGTH + KEY_DIGITS; ++i) {
    const char digit = line.text[i];
    if (digit < '0' || digit > '9') {
      return 0;
    }
    number = number * 10 + static_cast<std::size_t>(digit - '0');
  }
  return number < NAME_NUMBER_END ? number : 0;
}

// The first value of each numbered key, as the reader would find it.
using KeyValues = std::vector<std::optional<std::string_view>>;

void KeepFirst(KeyValues* values, std::size_t number, std::string_view value) {
  if (number != 0 && !(*values)[number]) {
    (*values)[number] = value;
  }
}

struct KeyWrite {
  std::string key;
  const char* value;  // Zero-terminated, as NamesWrite takes it.
};

// The key writes of a save after the section's removal, in order.
std::vector<KeyWrite> SaveWrites(const std::vector<StoredName>& names, bool writePorts,
                                 const std::string& count) {
  std::vector<KeyWrite> writes;
  writes.reserve(names.size() * 3 + 1);
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::size_t number = i + 1;
    writes.push_back({NumberedKey("Name", number), names[i].name.c_str()});
    writes.push_back({NumberedKey("Host", number), names[i].host.c_str()});
    if (writePorts) {
      writes.push_back({NumberedKey("Port", number), names[i].port.c_str()});
    }
  }
  writes.push_back({"NameCount", count.c_str()});
  return writes;
}

// Whether NamesWrite would set this key (rather than refuse the value or
// remove the key).
bool SetsKey(const KeyWrite& write) {
  return write.value[0] != '\0' && ProfileUpdateIsValid(NAMES_SECTION, write.key, write.value);
}

bool HoldsNamesSection(std::string_view content) {
  return WalkProfileSection(content, NAMES_SECTION, [](const ProfileKeyLine&) { return false; });
}

// The writes carried out one after the other on the text, each as
// ProfileWrite makes it, including its refusal of a file beyond the size
// limit. The general way, for files where the direct one does not hold.
std::string ApplyWrites(std::string text, const std::vector<KeyWrite>& writes) {
  std::string next;
  for (const KeyWrite& write : writes) {
    if (text.size() > PROFILE_SIZE_LIMIT) {
      break;
    }
    if (!ProfileUpdateIsValid(NAMES_SECTION, write.key, write.value)) {
      continue;
    }
    UpdateProfileText(text, NAMES_SECTION, write.key, write.value, &next);
    text.swap(next);
  }
  return text;
}

// With no other header of the section left after its removal, the first
// key that is set appends the section at the end of the text, every later
// one goes in before its closing blank line, and a removal in between only
// drops that blank line until the next key puts it back. NameCount is
// always set last, so the section ends up whole at the end of the text.
std::string AppendSection(std::string text, const std::vector<KeyWrite>& writes) {
  std::vector<ProfileKeyValue> keys;
  keys.reserve(writes.size());
  for (const KeyWrite& write : writes) {
    if (SetsKey(write)) {
      keys.emplace_back(write.key, write.value);
    }
  }
  AppendProfileSection(&text, NAMES_SECTION, keys);
  return text;
}

}  // namespace

std::vector<StoredName> StoredNamesFromText(std::string_view content, bool readPorts) {
  KeyValues names(NAME_NUMBER_END);
  KeyValues hosts(NAME_NUMBER_END);
  KeyValues ports(NAME_NUMBER_END);
  WalkProfileSection(content, NAMES_SECTION, [&](const ProfileKeyLine& line) {
    KeepFirst(&names, KeyNumber(line, "Name"), line.value);
    KeepFirst(&hosts, KeyNumber(line, "Host"), line.value);
    if (readPorts) {
      KeepFirst(&ports, KeyNumber(line, "Port"), line.value);
    }
    return true;
  });
  std::vector<StoredName> stored;
  for (std::size_t number = 1; number < NAME_NUMBER_END && names[number]; ++number) {
    StoredName entry;
    entry.name = BufferValue(*names[number], STORED_NAME_CAPACITY);
    entry.host = BufferValue(hosts[number].value_or(""), STORED_HOST_CAPACITY);
    entry.port = BufferValue(ports[number].value_or(DEFAULT_PORT_TEXT), STORED_PORT_CAPACITY);
    stored.push_back(std::move(entry));
  }
  return stored;
}

std::vector<StoredName> ReadStoredNames(bool readPorts) {
  std::string content;
  if (ProfileReadText(ProfilePath().c_str(), &content) != PROFILE_FOUND) {
    return {};
  }
  return StoredNamesFromText(content, readPorts);
}

std::string StoredNamesSaveText(std::string_view content, const std::vector<StoredName>& names,
                                bool writePorts) {
  if (content.size() > PROFILE_SIZE_LIMIT) {
    return std::string(content);
  }
  std::string removed;
  UpdateProfileText(content, NAMES_SECTION, "", "", &removed);
  const std::string count = std::to_string(names.size());
  const std::vector<KeyWrite> writes = SaveWrites(names, writePorts, count);
  if (!HoldsNamesSection(removed) && names.size() < FOUR_DIGIT_END) {
    std::string appended = AppendSection(removed, writes);
    if (appended.size() <= PROFILE_SIZE_LIMIT) {
      return appended;
    }
  }
  return ApplyWrites(std::move(removed), writes);
}

int WriteStoredNames(const std::vector<StoredName>& names, bool writePorts) {
  return ProfileRewrite(ProfilePath().c_str(), true,
                        [&](std::string_view content, std::string* updated) {
                          *updated = StoredNamesSaveText(content, names, writePorts);
                          return PROFILE_FOUND;
                        });
}
