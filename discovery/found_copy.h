// Copies of the program found on the network by DNS-SD, and what this copy
// announces there: the service type, the TXT record with the user's name,
// and the rules that turn a service record from the network into a name, a
// host and a port for the address book.
//
// A service record is outside input: its name and TXT record are any bytes
// a peer chose, its host name whatever the peer's daemon reports. The name
// becomes plain text (UTF-8, controls removed, bounded); the host is the
// address the record resolved to or a valid host name, never anything else.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The DNS-SD service type every copy announces and looks for.
inline constexpr const char* JOTNET_SERVICE_TYPE = "_jotnet2._tcp";
// The TXT record's key of the user's name.
inline constexpr const char* TXT_NAME_KEY = "MyName";

// A name found on the network keeps at most this many bytes (the Names
// page's name field takes as many).
inline constexpr std::size_t FOUND_NAME_LIMIT = 64;
// A service's own name is at most 63 bytes; a TXT string at most 255.
inline constexpr std::size_t SERVICE_NAME_LIMIT = 63;
inline constexpr std::size_t TXT_STRING_LIMIT = 255;

struct FoundCopy {
  std::string name;  // Plain UTF-8 text, possibly empty.
  std::string host;  // A dotted IPv4 address or a valid host name.
  std::string port;  // Decimal, 1 to 65535.
};

// The fields of a resolved service record as the daemon reports them.
struct ServiceRecord {
  std::string serviceName;
  std::string hostName;
  std::string address;
  int port = 0;
  std::vector<std::string> txt;
};

// The copy a record stands for: the name from the TXT record's MyName, else
// the service's own name; the host from the address when it is a dotted
// IPv4 address, else from the host name when that is a valid host name.
// nullopt when the record has no usable host or its port is not 1 to 65535.
std::optional<FoundCopy> FoundCopyOf(const ServiceRecord& record);

// The value of key in a TXT record (keys compare without regard to case);
// nullopt when no string has the key. The first string with the key counts.
std::optional<std::string> TxtValue(const std::vector<std::string>& txt, std::string_view key);

// bytes as plain text: read as UTF-8 when they are valid UTF-8, else as
// Latin-1; control characters (C0, DEL, C1, line and paragraph separators)
// removed, blanks at both ends trimmed, cut to at most limit bytes at a
// character boundary. The result is valid UTF-8.
std::string PlainFoundText(std::string_view bytes, std::size_t limit);

// Whether text is a host name: labels of 1 to 63 letters, digits and
// hyphens (not at either end of a label) separated by dots, at most 253
// bytes, with an optional dot at the end.
bool IsValidHostName(std::string_view text);

// What a found host is. Only a unicast host is one copy's own: a note to a
// loopback address (or "localhost") reaches the sender's own machine, one
// to the unspecified address goes nowhere or to the sender again, and a
// broadcast or multicast address is no single recipient at all.
enum class HostScope { Unicast, Loopback, Unspecified, Broadcast, Multicast };
// The scope of a dotted IPv4 address or a host name; a host name other
// than "localhost" is taken as unicast (it is not looked up).
HostScope ScopeOfHost(std::string_view host);
// The word a row of such a host is marked with ("loopback", ...); empty for
// a unicast host.
const char* HostScopeMark(HostScope scope);

// What this copy announces for the user's name: the service's own name
// (the name as plain text of at most 63 bytes, "Jotnet/2" when that leaves
// nothing) and the TXT record (MyName and the name, cut to the 255 bytes of
// a TXT string).
std::string AnnouncedServiceName(std::string_view myName);
std::vector<std::string> AnnouncedTxt(std::string_view myName);
