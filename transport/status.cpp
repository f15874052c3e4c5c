// Posting statuses, their texts, and the address formatters of the windows.
#include "transport/status.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdio>
#include <cstring>

#include "settings/debug_log.h"
#include "settings/settings.h"
#include "transport/post.h"
#include "transport/user_messages.h"

namespace {

enum class ValueForm { None, Number, Dotted };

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
constexpr ULONG STATUS_TEXT_COUNT = sizeof StatusTexts / sizeof StatusTexts[0];

struct FileStatusEntry {
  ULONG code;
  StatusEntry entry;
};

constexpr FileStatusEntry FileStatusTexts[] = {
    {ST_NOTE_LOG_FAILED, {"Error writing JOTNET2.LOG - note log entry lost", ValueForm::None}},
    {ST_DEBUG_LOG_FAILED, {"Error writing JOTNET2.DBG - debug line lost", ValueForm::None}},
};

// The text and value form of code, or null for a code without one.
const StatusEntry* FindStatusEntry(ULONG code) {
  if (code < STATUS_TEXT_COUNT) {
    return StatusTexts[code].text != nullptr ? &StatusTexts[code] : nullptr;
  }
  for (const FileStatusEntry& file : FileStatusTexts) {
    if (file.code == code) {
      return &file.entry;
    }
  }
  return nullptr;
}

void FormatDotted(ULONG address, char* buffer, std::size_t capacity) {
  unsigned char bytes[4];
  std::memcpy(bytes, &address, sizeof bytes);
  std::snprintf(buffer, capacity, "%d.%d.%d.%d", bytes[0], bytes[1], bytes[2], bytes[3]);
}

}  // namespace

void UserStatus(const StatusTarget& target, ULONG code, ULONG value) {
  TransportPost(target.requestWindow, UM_TRANSPORT_STATUS, MPFROMLONG(code), MPFROMLONG(value));
  if (target.mainWindow != target.requestWindow) {
    for (int attempt = 0; attempt < MAIN_WINDOW_POST_ATTEMPTS; ++attempt) {
      if (TransportPost(target.mainWindow, UM_TRANSPORT_STATUS, MPFROMLONG(code),
                        MPFROMLONG(value))) {
        break;
      }
    }
  }
  WriteDebugLineF("UserStatus: %d [%d]", static_cast<int>(code), static_cast<int>(value));
}

ULONG StatusText(ULONG code, ULONG value, char* buffer, std::size_t capacity) {
  if (buffer == nullptr || capacity == 0) {
    return code;
  }
  buffer[0] = '\0';
  const StatusEntry* entry = FindStatusEntry(code);
  if (entry == nullptr) {
    std::snprintf(buffer, capacity, "USER STATUS MP1=%ld, MP2=%ld", static_cast<long>(code),
                  static_cast<long>(static_cast<LONG>(value)));
    WriteDebugLine(buffer);
    return code;
  }
  switch (entry->form) {
    case ValueForm::None:
      std::snprintf(buffer, capacity, "%s", entry->text);
      break;
    case ValueForm::Number:
      std::snprintf(buffer, capacity, entry->text, static_cast<int>(value));
      break;
    case ValueForm::Dotted:
      std::snprintf(buffer, capacity, entry->text, DottedAddress(value));
      break;
  }
  return code;
}

const char* DottedAddress(ULONG address) {
  static char dotted[16];
  FormatDotted(address, dotted, sizeof dotted);
  return dotted;
}

void HostDisplayName(ULONG address, char* buffer, std::size_t capacity) {
  if (buffer == nullptr || capacity == 0) {
    return;
  }
  if (SettingIsOn(SET_REVERSE_LOOKUP)) {
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_addr.s_addr = address;
    char host[NI_MAXHOST];
    if (getnameinfo(reinterpret_cast<const sockaddr*>(&peer), sizeof peer, host, sizeof host,
                    nullptr, 0, NI_NAMEREQD) == 0) {
      std::snprintf(buffer, capacity, "%s", host);
      return;
    }
  }
  FormatDotted(address, buffer, capacity);
}
