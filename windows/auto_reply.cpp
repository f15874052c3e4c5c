// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "windows/auto_reply.h"

#include <string_view>

namespace {

std::string Shown(std::string_view part) {
  // substr clamps the count, so a shorter part comes back whole and a 200-byte part as its first
  // 127 bytes.
  return std::string(part.substr(0, INFO_PART_LONGEST));
}

}  // namespace

AutoReply ParseAutoReply(const std::string& answer) {
  // The reading's views point into answer, so each part is copied into reply's own strings before
  // returning.
  const AutoReplyReading reading = ReadAutoReplyBody(answer);
  AutoReply reply;
  // The reply text is taken at full length.
  reply.replyText = reading.replyText;
  reply.receivedBy = Shown(reading.receivedBy);
  reply.receivedAt = Shown(reading.localTime);
  reply.jotnetVersion = Shown(reading.version);
  reply.hasReceivedBy = reading.hasReceivedBy;
  reply.hasReceivedAt = reading.hasLocalTime;
  reply.hasVersion = reading.hasVersion;
  for (const InformationLine& line : reading.lines) {
    reply.infoLog += Shown(line.label) + " = " + Shown(line.value) + "\r\n";
  }
  return reply;
}
