// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What an automatic reply shows and logs, composed from the transport's
// reading of its body (ReadAutoReplyBody): the reply text, the three
// information fields, and a note-log line for every information line.
#pragma once

#include <cstddef>
#include <string>

#include "platform/types.h"
#include "transport/wire.h"

// An information label or value keeps at most this many bytes, the size of
// the display's buffers.
constexpr std::size_t INFO_PART_LONGEST = 127;

struct AutoReply {
  std::string replyText;
  std::string receivedBy;     // Empty unless a line starting with 'R' came.
  std::string receivedAt;     // Likewise 'A'.
  std::string jotnetVersion;  // Likewise 'J'.
  bool hasReceivedBy = false;
  bool hasReceivedAt = false;
  bool hasVersion = false;
  std::string infoLog;  // "label = value\r\n" for every line read.
};

// The parts of an answer (without its leading "OK\r\n") as the display
// shows them, each label and value cut to INFO_PART_LONGEST.
AutoReply ParseAutoReply(const std::string& answer);
