// What an automatic reply shows and logs, worked out from its NoteRecord:
// the reply text and the information lines after the INFO_MARKER byte.
#pragma once

#include <cstddef>
#include <string>

#include "platform/types.h"
#include "transport/wire.h"

// An information label or value keeps at most this many bytes.
constexpr std::size_t INFO_PART_LONGEST = 127;

struct InfoLine {
  std::string label;  // With its own " : ", such as "Received by : ".
  std::string value;
};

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

// Splits an answer (without its leading "OK\r\n") into the reply text and
// the information lines. The marker is the first INFO_MARKER that a line
// feed follows, as every copy writes it; a lone 0xE1 is a UTF-8 lead byte of
// the reply text. A line whose ']' is missing ends the reading.
AutoReply ParseAutoReply(const std::string& answer);
