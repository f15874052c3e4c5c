// Posting statuses, their texts, and the address formatters of the windows.
#include "transport/status.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>
#include <string>

#include "settings/debug_log.h"
#include "settings/settings.h"
#include "transport/reverse_lookup.h"
#include "transport/transport_object.h"
#include "transport/user_messages.h"

namespace {

// How a status value enters its text: not at all, as an int for %d, or as a dotted address for %s.
// The form must match the placeholder, or snprintf reads an argument of the wrong type.
enum class ValueForm { None, Number, Dotted };

// A null text means the code has none and gets the generic line of StatusText. An empty text is
// different: it is found, and gives an empty line.
struct StatusEntry {
  const char* text;
  ValueForm form;
};

// Indexed by status code; code 0 has no text of its own.
constexpr StatusEntry StatusTexts[] = {
    {nullptr, ValueForm::None},
    {"Message Sent! # characters = %d", ValueForm::Number},
    {"Message was not SENT", ValueForm::None},
    {"SEND Thread READY! [%d]", ValueForm::Number},
    {nullptr, ValueForm::None},
    {"Error starting TCP subsystem", ValueForm::None},
    {"Error getting a TCP socket!", ValueForm::None},
    {"HOST was not found [%s]", ValueForm::Dotted},
    {"No Sockets available", ValueForm::None},
    {"Can not connect to HOST [%s]", ValueForm::Dotted},
    {"Connected, sending message to [%s]", ValueForm::Dotted},
    {"Error sending message", ValueForm::None},
    {"Message queued to thread %d ...", ValueForm::Number},
    {"Error Binding to Socket! - Can't continue...", ValueForm::None},
    {"Error setting Listen count!", ValueForm::None},
    {"Starting SEND Thread! [%d]", ValueForm::Number},
    {"Starting RECEIVE Thread! [%d]", ValueForm::Number},
    {"RECEIVE Thread READY! [%d]", ValueForm::Number},
    {"", ValueForm::None},
};
// Nineteen entries, for codes 0 to 18. Position is the code, so an entry inserted in the middle
// would shift the texts of all that follow.
constexpr ULONG STATUS_TEXT_COUNT = sizeof StatusTexts / sizeof StatusTexts[0];

// The codes outside the table that have a text of their own.
struct ExtraStatusEntry {
  ULONG code;
  StatusEntry entry;
};

// Searched by code, so the order is free. A code below STATUS_TEXT_COUNT would never be found
// here, because the table above answers for it first.
constexpr ExtraStatusEntry ExtraStatusTexts[] = {
    {ST_NOTE_REFUSED, {"Note from [%s] refused: too many notes open", ValueForm::Dotted}},
    {ST_NOTE_NO_ROOM, {"Note from [%s] refused: no room for it", ValueForm::Dotted}},
    {ST_NOTES_TOO_FAST, {"Notes from [%s] refused: sent too fast", ValueForm::Dotted}},
    {ST_NOTE_LOG_FAILED, {"Error writing JOTNET2.LOG - note log entry lost", ValueForm::None}},
    {ST_NOTE_LOG_WAITING,
     {"Error writing JOTNET2.LOG - entries kept until it can be", ValueForm::None}},
    {ST_NOTE_LOG_WRITTEN_AGAIN,
     {"JOTNET2.LOG written again: %d entries that waited", ValueForm::Number}},
    {ST_DEBUG_LOG_FAILED, {"Error writing JOTNET2.DBG - debug line lost", ValueForm::None}},
    {ST_SETTINGS_NOT_SAVED, {"Error writing Jotnet2.INI - settings not saved", ValueForm::None}},
    {ST_NAMES_NOT_SAVED, {"Error writing Jotnet2.INI - address book not saved", ValueForm::None}},
    {ST_NOTE_KEPT, {"Note kept for later: %d waiting", ValueForm::Number}},
    {ST_NOTE_NOT_KEPT, {"Note not kept: %d notes wait already", ValueForm::Number}},
    {ST_KEPT_FILE_FAILED, {"Error writing the kept notes' file - note not kept", ValueForm::None}},
    {ST_KEPT_NOTE_DELIVERED, {"Kept note delivered: %d waiting", ValueForm::Number}},
    {ST_KEPT_NOTE_GIVEN_UP, {"Kept note given up after a week: %d waiting", ValueForm::Number}},
    {ST_NOTE_NOT_SENT_AGAIN,
     {"No answer to a note: it may have arrived, so it is not sent again", ValueForm::None}},
    {ST_KEPT_FILE_NOT_UPDATED,
     {"Error writing the kept notes' file - a delivered note may be sent again", ValueForm::None}},
    {ST_NOTES_WAITING, {"%d notes wait for their recipients", ValueForm::Number}},
};

// The text and value form of code, or null for a code without one.
const StatusEntry* FindStatusEntry(ULONG code) {
  if (code < STATUS_TEXT_COUNT) {
    // A gap in the table, such as code 4, ends the search here; the extra list is not consulted.
    return StatusTexts[code].text != nullptr ? &StatusTexts[code] : nullptr;
  }
  for (const ExtraStatusEntry& extra : ExtraStatusTexts) {
    if (extra.code == code) {
      return &extra.entry;
    }
  }
  return nullptr;
}

}  // namespace

// Posts to the window of the request and to the main window, once only when they are the same, so
// that a status is not shown twice. Only the separate post to the main window is repeated on
// failure, at once and without a pause, up to MAIN_WINDOW_POST_ATTEMPTS times.
void UserStatus(const StatusTarget& target, ULONG code, ULONG value) {
  assert(target.transport != nullptr);
  Transport& transport = *target.transport;
  transport.Post(target.requestWindow, UM_TRANSPORT_STATUS, MPFROMLONG(code), MPFROMLONG(value));
  if (target.mainWindow != target.requestWindow) {
    for (int attempt = 0; attempt < MAIN_WINDOW_POST_ATTEMPTS; ++attempt) {
      if (transport.Post(target.mainWindow, UM_TRANSPORT_STATUS, MPFROMLONG(code),
                         MPFROMLONG(value))) {
        break;
      }
    }
  }
  WriteDebugLineF("UserStatus: %d [%d]", static_cast<int>(code), static_cast<int>(value));
}

// Returns code unchanged on every path, even when there is no buffer to fill. A text too long for
// capacity is cut and still ends with its zero.
ULONG StatusText(ULONG code, ULONG value, char* buffer, std::size_t capacity) {
  if (buffer == nullptr || capacity == 0) {
    return code;
  }
  buffer[0] = '\0';
  const StatusEntry* entry = FindStatusEntry(code);
  if (entry == nullptr) {
    // The cast through LONG shows the value signed: one with all bits set reads -1.
    std::snprintf(buffer, capacity, "USER STATUS MP1=%ld, MP2=%ld", static_cast<long>(code),
                  static_cast<long>(static_cast<LONG>(value)));
    WriteDebugLine(buffer);
    return code;
  }
  switch (entry->form) {
    case ValueForm::None:
      // Copied through "%s", so that a percent sign in a text without a value is never taken for a
      // placeholder.
      std::snprintf(buffer, capacity, "%s", entry->text);
      break;
    case ValueForm::Number:
      // Here the text itself is the format: code 3 with value 2 gives "SEND Thread READY! [2]".
      std::snprintf(buffer, capacity, entry->text, static_cast<int>(value));
      break;
    case ValueForm::Dotted:
      std::snprintf(buffer, capacity, entry->text, DottedAddress(value));
      break;
  }
  return code;
}

// The result lies in one static buffer and lasts until the next call, so two results cannot be
// used side by side, nor may two threads call this at once. FormatDottedAddress writes to the
// caller's buffer instead.
const char* DottedAddress(ULONG address) {
  static char dotted[16];
  FormatDottedAddress(address, dotted, sizeof dotted);
  return dotted;
}

// Formatted by hand: the listener formats an address for every note.
void FormatDottedAddress(ULONG address, char* buffer, std::size_t capacity) {
  if (buffer == nullptr || capacity == 0) {
    return;
  }
  unsigned char bytes[4];
  std::memcpy(bytes, &address, sizeof bytes);
  char text[16];
  std::size_t length = 0;
  for (std::size_t index = 0; index < sizeof bytes; ++index) {
    const unsigned value = bytes[index];
    if (index != 0) {
      text[length++] = '.';
    }
    if (value >= 100) {
      text[length++] = static_cast<char>('0' + value / 100);
    }
    // The test is on the whole value, not on the digit, so that a zero in the middle is kept: 105
    // gives 1, then 10 % 10 = 0, then 5. A value of 7 skips both tests and gives one digit.
    if (value >= 10) {
      text[length++] = static_cast<char>('0' + value / 10 % 10);
    }
    text[length++] = static_cast<char>('0' + value % 10);
  }
  length = std::min(length, capacity - 1);
  std::memcpy(buffer, text, length);
  buffer[length] = '\0';
}

// Never waits for the resolver: it shows a name already known, else the dotted address. A lookup
// started here can only serve a later call.
void HostDisplayName(ReverseLookups& lookups, ULONG address, char* buffer, std::size_t capacity) {
  if (buffer == nullptr || capacity == 0) {
    return;
  }
  if (SettingIsOn(SET_REVERSE_LOOKUP)) {
    std::string name;
    const HostNameState state = lookups.Known(address, &name);
    if (state == HostNameState::Named) {
      std::snprintf(buffer, capacity, "%s", name.c_str());
      return;
    }
    // Only an address nothing is known of starts a lookup. Unnamed has had its answer and Pending
    // is under way; all three fall through to the dotted form.
    if (state == HostNameState::Unknown) {
      lookups.Begin(address);
    }
  }
  FormatDottedAddress(address, buffer, capacity);
}
