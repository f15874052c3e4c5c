// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The in-memory copies of the settings and the version text.
//
// The window thread saves settings while transport threads read them, so
// every copy is read and replaced under one lock: a reader takes a whole
// copy of the value out, a writer puts a whole new value in.
#include "settings/settings.h"

#include <array>
#include <cassert>
#include <climits>
#include <cstdint>
#include <mutex>

#include "settings/debug_log.h"
#include "settings/profile.h"
#include "settings/startup_values.h"

std::atomic<int> ListenPort{0};

namespace {

// The version text holds at most this many bytes.
constexpr std::size_t VERSION_TEXT_LIMIT = 31;

// The capacity of the temporary text that "Socket" is read into.
constexpr std::size_t PORT_TEXT_CAPACITY = 255;

// The debug log holds at most this many lines a run, about 2 MB.
constexpr std::uint64_t DEBUG_LINES_PER_RUN = 10000;

// The order in which the main window reads the settings; "Socket" and
// "MyName" follow. The desktop settings come after the program's own.
constexpr int STARTUP_ORDER[] = {
    SET_DEBUG_LOG,
    SET_LOG_JOTNET,
    SET_SEND_STATUS,
    SET_SEND_LINES,
    SET_CLOSE_AFTER_SEND,
    SET_CLOSE_AFTER_REPLY,
    SET_POPUP_JOTNET,
    SET_FREQUENCY,
    SET_DURATION,
    SET_BEEP,
    SET_SORT_NAME_LIST,
    SET_LAST_NAME_FIRST,
    SET_SPLIT_PERCENT_SEND,
    SET_SPLIT_PERCENT_CONFIG,
    SET_DEFAULT_6711,
    SET_ARE_YOU_SURE,
    SET_AUTO_REPLY,
    SET_AUTO_VERSION,
    SET_AUTO_TIME,
    SET_AUTO_NAME,
    SET_AUTO_TEXT,
    SET_JOTNET_ICON,
    SET_REVERSE_LOOKUP,
    SET_CLEAR_AUTO,
    SET_THREADS,
    SET_NOTIFY,
    SET_TRAY_ICON,
    SET_ANNOUNCE,
    SET_KEEP_UNDELIVERED,
};

struct SettingsStore {
  std::mutex lock;
  std::array<std::string, SETTING_COUNT> copies;
  std::string versionText;
};

SettingsStore& Store() {
  static SettingsStore store;
  return store;
}

bool IsCopiedSetting(int index) {
  return index > SET_SOCKET && index < SETTING_COUNT;
}

// The debug log follows its setting's copy: any value but an off one
// switches it on, an empty one (before the start-up read) off.
void TellDebugLog(const std::string& copy) {
  SetDebugLogging(!ValueIsOff(copy.c_str()), DEBUG_LINES_PER_RUN);
}

// Reads one setting from the profile with its default and capacity.
std::string ReadSetting(int index, const char* defaultValue, std::size_t capacity) {
  std::string buffer(capacity, '\0');
  SettingRead(index, defaultValue, buffer.data(), capacity);
  buffer.resize(buffer.find('\0'));
  return buffer;
}

}  // namespace

std::string SettingValue(int index) {
  assert(index >= 0 && index < SETTING_COUNT);
  if (!IsCopiedSetting(index)) {
    return {};
  }
  SettingsStore& store = Store();
  std::lock_guard guard(store.lock);
  return store.copies[index];
}

void SetSettingValue(int index, const std::string& value) {
  assert(index >= 0 && index < SETTING_COUNT);
  if (!IsCopiedSetting(index)) {
    return;
  }
  const std::size_t limit = static_cast<std::size_t>(SettingKeys[index].capacity) - 1;
  std::string copy = value.substr(0, limit);
  SettingsStore& store = Store();
  std::lock_guard guard(store.lock);
  store.copies[index].swap(copy);
  if (index == SET_DEBUG_LOG) {
    TellDebugLog(store.copies[index]);
  }
}

bool SettingIsOn(int index) {
  return ValueIsOn(SettingValue(index).c_str());
}

bool SettingIsOff(int index) {
  return ValueIsOff(SettingValue(index).c_str());
}

int SettingNumber(int index) {
  return DecimalValue(SettingValue(index).c_str());
}

int DecimalValue(const char* text) {
  if (text == nullptr) {
    return 0;
  }
  while (*text == ' ' || (*text >= '\t' && *text <= '\r')) {
    ++text;
  }
  const bool negative = *text == '-';
  if (*text == '-' || *text == '+') {
    ++text;
  }
  long long magnitude = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    if (magnitude <= static_cast<long long>(INT_MAX) + 1) {
      magnitude = magnitude * 10 + (*text - '0');
    }
  }
  const long long signedValue = negative ? -magnitude : magnitude;
  if (signedValue > INT_MAX) {
    return INT_MAX;
  }
  if (signedValue < INT_MIN) {
    return INT_MIN;
  }
  return static_cast<int>(signedValue);
}

void ReadAllSettings() {
  for (const int index : STARTUP_ORDER) {
    const SettingKey& setting = SettingKeys[index];
    std::string value = ReadSetting(index, setting.defaultValue, setting.capacity);
    if (index == SET_AUTO_TEXT) {
      value = DecodeAutoText(value);
    }
    SetSettingValue(index, value);
  }
  ListenPort.store(StoredListenPort());
  const SettingKey& name = SettingKeys[SET_MY_NAME];
  SetSettingValue(SET_MY_NAME, ReadSetting(SET_MY_NAME, name.defaultValue, name.capacity));
}

int StoredListenPort() {
  const std::string port = ReadSetting(SET_SOCKET, PortText().c_str(), PORT_TEXT_CAPACITY);
  return DecimalValue(port.c_str());
}

void ClearAllSettings() {
  SettingsStore& store = Store();
  std::lock_guard guard(store.lock);
  for (std::string& copy : store.copies) {
    copy.clear();
  }
  TellDebugLog(store.copies[SET_DEBUG_LOG]);
  store.versionText.clear();
  ListenPort.store(0);
}

std::string VersionTextValue() {
  SettingsStore& store = Store();
  std::lock_guard guard(store.lock);
  return store.versionText;
}

std::string ShownVersionText() {
  const std::string version = VersionTextValue();
  const std::size_t blank = version.find(' ');
  return blank == std::string::npos ? version : "Linux" + version.substr(blank);
}

std::string CopyName(int port) {
  return port == USUAL_PORT ? "Jotnet/2" : "Jotnet/2 on port " + std::to_string(port);
}

void SetVersionText(const std::string& text) {
  std::string copy = text.substr(0, VERSION_TEXT_LIMIT);
  SettingsStore& store = Store();
  std::lock_guard guard(store.lock);
  store.versionText.swap(copy);
}
