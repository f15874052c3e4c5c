// Service records of copies found on the network, and this copy's own.
#include "discovery/found_copy.h"

#include <arpa/inet.h>

#include <cctype>
#include <cstdint>

#include "settings/port_number.h"

namespace {

constexpr const char* EMPTY_SERVICE_NAME = "Jotnet/2";
constexpr std::size_t HOST_NAME_LIMIT = 253;
constexpr std::size_t LABEL_LIMIT = 63;

// The code points of valid UTF-8, or an empty result and false.
bool DecodeUtf8(std::string_view bytes, std::u32string* points) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    int length = 0;
    char32_t point = 0;
    char32_t lowest = 0;
    if (lead < 0x80) {
      length = 1;
      point = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      point = lead & 0x1F;
      lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      point = lead & 0x0F;
      lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      point = lead & 0x07;
      lowest = 0x10000;
    } else {
      return false;
    }
    if (i + static_cast<std::size_t>(length) > bytes.size()) {
      return false;
    }
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
      if ((next & 0xC0) != 0x80) {
        return false;
      }
      point = (point << 6) | (next & 0x3F);
    }
    if (point < lowest || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
      return false;
    }
    points->push_back(point);
    i += static_cast<std::size_t>(length);
  }
  return true;
}

std::u32string CodePoints(std::string_view bytes) {
  std::u32string points;
  if (DecodeUtf8(bytes, &points)) {
    return points;
  }
  points.clear();
  for (const char byte : bytes) {
    points.push_back(static_cast<unsigned char>(byte));
  }
  return points;
}

// Controls, and the characters that break a line or turn the direction of
// the text after them, which would let a name pose as another.
bool Removed(char32_t point) {
  return point < 0x20 || (point >= 0x7F && point <= 0x9F) || point == 0x2028 || point == 0x2029 ||
         (point >= 0x202A && point <= 0x202E) || (point >= 0x2066 && point <= 0x2069);
}

std::string Utf8Of(char32_t point) {
  std::string bytes;
  if (point < 0x80) {
    bytes += static_cast<char>(point);
  } else if (point < 0x800) {
    bytes += static_cast<char>(0xC0 | (point >> 6));
    bytes += static_cast<char>(0x80 | (point & 0x3F));
  } else if (point < 0x10000) {
    bytes += static_cast<char>(0xE0 | (point >> 12));
    bytes += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    bytes += static_cast<char>(0x80 | (point & 0x3F));
  } else {
    bytes += static_cast<char>(0xF0 | (point >> 18));
    bytes += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
    bytes += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    bytes += static_cast<char>(0x80 | (point & 0x3F));
  }
  return bytes;
}

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool IsDottedAddress(const std::string& text) {
  in_addr address{};
  return inet_pton(AF_INET, text.c_str(), &address) == 1;
}

bool IsValidLabel(std::string_view label) {
  if (label.empty() || label.size() > LABEL_LIMIT || label.front() == '-' || label.back() == '-') {
    return false;
  }
  for (const char c : label) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string PlainFoundText(std::string_view bytes, std::size_t limit) {
  std::string kept;
  for (const char32_t point : CodePoints(bytes)) {
    if (!Removed(point)) {
      kept += Utf8Of(point);
    }
  }
  const std::string_view trimmed = Trimmed(kept);
  std::string text;
  std::u32string points;
  DecodeUtf8(trimmed, &points);
  for (const char32_t point : points) {
    const std::string character = Utf8Of(point);
    if (text.size() + character.size() > limit) {
      break;
    }
    text += character;
  }
  return std::string(Trimmed(text));
}

bool IsValidHostName(std::string_view text) {
  if (!text.empty() && text.back() == '.') {
    text.remove_suffix(1);
  }
  if (text.empty() || text.size() > HOST_NAME_LIMIT) {
    return false;
  }
  std::size_t start = 0;
  for (;;) {
    const std::size_t dot = text.find('.', start);
    if (!IsValidLabel(text.substr(start, dot - start))) {
      return false;
    }
    if (dot == std::string_view::npos) {
      return true;
    }
    start = dot + 1;
  }
}

std::optional<std::string> TxtValue(const std::vector<std::string>& txt, std::string_view key) {
  for (const std::string& entry : txt) {
    const std::size_t equals = entry.find('=');
    const std::string_view entryKey = std::string_view(entry).substr(0, equals);
    if (entryKey.size() != key.size()) {
      continue;
    }
    bool same = true;
    for (std::size_t i = 0; i < key.size() && same; ++i) {
      same = std::tolower(static_cast<unsigned char>(entryKey[i])) ==
             std::tolower(static_cast<unsigned char>(key[i]));
    }
    if (same) {
      return equals == std::string::npos ? std::string() : entry.substr(equals + 1);
    }
  }
  return std::nullopt;
}

std::optional<FoundCopy> FoundCopyOf(const ServiceRecord& record) {
  if (!IsPortNumber(record.port)) {
    return std::nullopt;
  }
  FoundCopy copy;
  if (IsDottedAddress(record.address)) {
    copy.host = record.address;
  } else if (IsValidHostName(record.hostName)) {
    copy.host = record.hostName;
  } else {
    return std::nullopt;
  }
  const std::optional<std::string> txtName = TxtValue(record.txt, TXT_NAME_KEY);
  if (txtName) {
    copy.name = PlainFoundText(*txtName, FOUND_NAME_LIMIT);
  }
  if (copy.name.empty()) {
    copy.name = PlainFoundText(record.serviceName, FOUND_NAME_LIMIT);
  }
  copy.port = std::to_string(record.port);
  return copy;
}

std::string AnnouncedServiceName(std::string_view myName) {
  const std::string name = PlainFoundText(myName, SERVICE_NAME_LIMIT);
  return name.empty() ? EMPTY_SERVICE_NAME : name;
}

std::vector<std::string> AnnouncedTxt(std::string_view myName) {
  const std::string key = std::string(TXT_NAME_KEY) + "=";
  return {key + PlainFoundText(myName, TXT_STRING_LIMIT - key.size())};
}

HostScope ScopeOfHost(std::string_view host) {
  if (!host.empty() && host.back() == '.') {
    host.remove_suffix(1);
  }
  std::string lower;
  for (const char c : host) {
    lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (lower == "localhost") {
    return HostScope::Loopback;
  }
  in_addr address{};
  if (inet_pton(AF_INET, lower.c_str(), &address) != 1) {
    return HostScope::Unicast;
  }
  const std::uint32_t value = ntohl(address.s_addr);
  if ((value >> 24) == 127) {
    return HostScope::Loopback;
  }
  if (value == 0) {
    return HostScope::Unspecified;
  }
  if (value == 0xFFFFFFFFu) {
    return HostScope::Broadcast;
  }
  if ((value >> 28) == 0xE) {
    return HostScope::Multicast;
  }
  return HostScope::Unicast;
}

const char* HostScopeMark(HostScope scope) {
  switch (scope) {
    case HostScope::Loopback:
      return "loopback";
    case HostScope::Unspecified:
      return "unspecified";
    case HostScope::Broadcast:
      return "broadcast";
    case HostScope::Multicast:
      return "multicast";
    default:
      return "";
  }
}
