// Service records of copies found on the network, and this copy's own.
#include "discovery/found_copy.h"

#include <arpa/inet.h>

#include <cctype>
#include <cstdint>

#include "platform/text/utf8.h"
#include "settings/port_number.h"

namespace {

// Turns a service record into an address-book entry, builds the matching announcement and
// classifies hosts. FoundCopyOf refuses a record by its port first, then settles the host, and
// only then picks a name. Found and announced names alike pass through PlainFoundText, so both
// obey the same cleaning and differ only in their byte limit. ScopeOfHost works on the host text
// alone, and HostScopeMark words its result. Nothing here keeps state between calls.
constexpr const char* EMPTY_SERVICE_NAME = "Jotnet/2";
constexpr std::size_t HOST_NAME_LIMIT = 253;
constexpr std::size_t LABEL_LIMIT = 63;

// Controls, and the characters that break a line or turn the direction of
// the text after them, which would let a name pose as another.
bool Removed(char32_t point) {
  return point < 0x20 || (point >= 0x7F && point <= 0x9F) || point == 0x2028 || point == 0x2029 ||
         (point >= 0x202A && point <= 0x202E) || (point >= 0x2066 && point <= 0x2069);
}

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool IsDottedAddress(const std::string& text) {
  // inet_pton takes only the full four-part form, so "127.1" is no address here.
  in_addr address{};
  return inet_pton(AF_INET, text.c_str(), &address) == 1;
}

bool IsValidLabel(std::string_view label) {
  if (label.empty() || label.size() > LABEL_LIMIT || label.front() == '-' || label.back() == '-') {
    return false;
  }
  for (const char c : label) {
    // The cast matters because isalnum is undefined for negative values, which bytes above 0x7F
    // can be as plain char.
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string PlainFoundText(std::string_view bytes, std::size_t limit) {
  std::string kept;
  for (const char32_t point : DecodeText(bytes)) {
    if (!Removed(point)) {
      kept += Utf8Of(point);
    }
  }
  // The inner trim keeps leading blanks from using up the limit; the outer one removes a blank the
  // cut may expose: "abc def" cut to 4 bytes is "abc ", then "abc".
  return std::string(Trimmed(CutAtCharacter(Trimmed(kept), limit)));
}

bool IsValidHostName(std::string_view text) {
  // Only one dot is dropped, so "host.." still ends in an empty label and is refused.
  if (!text.empty() && text.back() == '.') {
    text.remove_suffix(1);
  }
  if (text.empty() || text.size() > HOST_NAME_LIMIT) {
    return false;
  }
  std::size_t start = 0;
  for (;;) {
    const std::size_t dot = text.find('.', start);
    // For the last label dot is npos, and substr clamps the huge count to the rest of the text.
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
    // Equal sizes also keep the index below inside entryKey.
    if (entryKey.size() != key.size()) {
      continue;
    }
    bool same = true;
    for (std::size_t i = 0; i < key.size() && same; ++i) {
      same = std::tolower(static_cast<unsigned char>(entryKey[i])) ==
             std::tolower(static_cast<unsigned char>(key[i]));
    }
    if (same) {
      // A key without "=" is present with an empty value, which differs from the nullopt of a
      // missing key.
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
  // Also reached when the TXT name held nothing but blanks or removed characters.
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
  // "MyName=" takes 7 of the 255 bytes, which leaves 248 for the name.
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
