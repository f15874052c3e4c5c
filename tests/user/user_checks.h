// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the user tests look for in the program's files: the debug line a
// status leaves (and the text the status list shows for it), the entries of
// the note log, the host name the program shows for an address.
#pragma once

#include <arpa/inet.h>
#include <netdb.h>

#include <string>
#include <vector>

#include "tests/e2e/program_copy.h"
#include "tests/user/user_program.h"
#include "transport/status.h"

namespace user_test {

// The debug line of a status the transport posted: "UserStatus: %d [%d]".
inline std::string StatusDebugLine(ULONG code, ULONG value) {
  return "UserStatus: " + std::to_string(static_cast<int>(code)) + " [" +
         std::to_string(static_cast<int>(value)) + "]";
}

// The text the status list shows for it.
inline std::string StatusShown(ULONG code, ULONG value) {
  char text[128] = {};
  StatusText(code, value, text, sizeof text);
  return text;
}

// An IPv4 address in network byte order, as statuses carry it.
inline ULONG AddressValue(const char* dotted) {
  return static_cast<ULONG>(inet_addr(dotted));
}

// The name the program shows for a peer at address with reverse lookup on:
// the resolver's name, else the dotted form.
inline std::string DisplayNameOf(const char* dotted) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = inet_addr(dotted);
  char host[NI_MAXHOST];
  if (getnameinfo(reinterpret_cast<sockaddr*>(&address), sizeof address, host, sizeof host, nullptr,
                  0, NI_NAMEREQD) == 0) {
    return host;
  }
  return dotted;
}

// The texts of the note log's entries that begin with head.
inline std::vector<std::string> EntriesStartingWith(const std::string& log,
                                                    const std::string& head) {
  std::vector<std::string> texts;
  for (const program_copy::NoteLogEntry& entry : program_copy::NoteLogEntries(log)) {
    if (entry.text.rfind(head, 0) == 0) {
      texts.push_back(entry.text);
    }
  }
  return texts;
}

// "RC from DosSubFreeMem" is written once per note shown and once more per
// quote a reply window takes.
inline int FreedRecords(const UserProgram& program) {
  return program_copy::CountOccurrences(program.DebugLog(), "RC from DosSubFreeMem");
}

inline constexpr const char* SENT_HEAD = ">>>--- Sent Jotnet\r\n";
inline constexpr const char* RECEIVED_HEAD = "<<<--- Received Jotnet !\r\n";
inline constexpr const char* AUTOREPLY_HEAD = "< >--- AutoReply\r\n";

}  // namespace user_test
