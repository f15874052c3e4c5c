#include "windows/auto_reply.h"

#include <algorithm>

namespace {

// Reads one "[label][value]" line; false when a ']' is missing.
bool ReadInfoLine(const std::string& line, InfoLine* info) {
  const std::size_t labelStart = 1;
  const std::size_t labelEnd = line.find(']', labelStart);
  if (labelEnd == std::string::npos) {
    return false;
  }
  const std::size_t valueStart = labelEnd + 2;
  if (valueStart > line.size()) {
    return false;
  }
  const std::size_t valueEnd = line.find(']', valueStart);
  if (valueEnd == std::string::npos) {
    return false;
  }
  info->label = line.substr(labelStart, std::min(labelEnd - labelStart, INFO_PART_LONGEST));
  info->value = line.substr(valueStart, std::min(valueEnd - valueStart, INFO_PART_LONGEST));
  return true;
}

void UseInfoLine(const InfoLine& info, AutoReply* reply) {
  reply->infoLog += info.label + " = " + info.value + "\r\n";
  switch (info.label.empty() ? '\0' : info.label.front()) {
    case 'A':
      reply->receivedAt = info.value;
      reply->hasReceivedAt = true;
      break;
    case 'R':
      reply->receivedBy = info.value;
      reply->hasReceivedBy = true;
      break;
    case 'J':
      reply->jotnetVersion = info.value;
      reply->hasVersion = true;
      break;
    default:
      break;
  }
}

std::size_t FindMarker(const std::string& answer) {
  for (std::size_t at = answer.find(INFO_MARKER); at != std::string::npos;
       at = answer.find(INFO_MARKER, at + 1)) {
    if (at + 1 < answer.size() && answer[at + 1] == '\n') {
      return at;
    }
  }
  return std::string::npos;
}

}  // namespace

AutoReply ParseAutoReply(const std::string& answer) {
  AutoReply reply;
  const std::size_t marker = FindMarker(answer);
  reply.replyText = answer.substr(0, marker);
  if (marker == std::string::npos) {
    return reply;
  }
  std::size_t at = marker + 1;
  while (at < answer.size() && static_cast<unsigned char>(answer[at]) < 32) {
    ++at;
  }
  while (at < answer.size()) {
    std::size_t end = answer.find('\n', at);
    if (end == std::string::npos) {
      end = answer.size();
    }
    InfoLine info;
    if (!ReadInfoLine(answer.substr(at, end - at), &info)) {
      break;
    }
    UseInfoLine(info, &reply);
    at = end + 1;
  }
  return reply;
}
