// Where a reply goes: the rule, and the address book, the copies found on
// the network and this machine's addresses it is applied to.
#include "book/reply_port.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "discovery/found_copy.h"
#include "platform/desktop/service_discovery.h"
#include "settings/name_store.h"
#include "settings/port_number.h"
#include "settings/settings.h"
#include "transport/host_address.h"
#include "transport/transport.h"
#include "transport/transport_object.h"

namespace {

// For "  ann " the start is 2 and the last character is at 4, giving a length of 3. Text of blanks
// alone must return early, as substr throws when given npos as its start.
std::string_view Trimmed(std::string_view text) {
  const std::size_t start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) {
    return {};
  }
  return text.substr(start, text.find_last_not_of(" \t") - start + 1);
}

bool SameText(std::string_view a, std::string_view b) {
  a = Trimmed(a);
  b = Trimmed(b);
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

bool SameHost(std::string_view a, std::string_view b) {
  return SameText(a, b) || (HostIsThisMachine(Trimmed(a)) && HostIsThisMachine(Trimmed(b)));
}

// Port 0 means no port of its own, so such an entry is passed over and a later match with a port
// can still win. The result points into copies and holds only as long as that vector does.
const KnownCopy* FirstWithPort(const std::vector<KnownCopy>& copies, std::string_view writer,
                               std::string_view host) {
  for (const KnownCopy& copy : copies) {
    if (copy.port != 0 && SameText(copy.name, writer) && SameHost(copy.host, host)) {
      return &copy;
    }
  }
  return nullptr;
}

// Takes the address in network byte order, as sin_addr holds it, so no conversion is needed. If
// the interfaces can't be listed, the answer is no.
bool IsAddressOfAnInterface(ULONG address) {
  ifaddrs* interfaces = nullptr;
  if (getifaddrs(&interfaces) != 0) {
    return false;
  }
  bool found = false;
  // The loop ends through found instead of returning, so that the list is freed on either outcome.
  for (const ifaddrs* each = interfaces; each != nullptr && !found; each = each->ifa_next) {
    // An interface may have no address at all, in which case ifa_addr is null.
    if (each->ifa_addr != nullptr && each->ifa_addr->sa_family == AF_INET) {
      found = reinterpret_cast<const sockaddr_in*>(each->ifa_addr)->sin_addr.s_addr == address;
    }
  }
  freeifaddrs(interfaces);
  return found;
}

// While Default6711 is on, every entry gets port 0. FirstWithPort then passes over the whole book,
// and the choice falls to the found copies or this copy's port.
std::vector<KnownCopy> AddressBook() {
  const bool ownPorts = SettingIsOff(SET_DEFAULT_6711);
  std::vector<KnownCopy> book;
  for (const StoredName& stored : ReadStoredNames(ownPorts)) {
    const ULONG port = ownPorts ? ParsePort(stored.port, PortSyntax::Digits) : 0;
    book.push_back({stored.name, stored.host, port});
  }
  return book;
}

// Returns a reference so that WatchCopiesOnNetwork can store the handle through it.
HBROWSE& ProgramBrowse() {
  static HBROWSE browse = 0;
  return browse;
}

std::vector<KnownCopy> FoundCopies() {
  std::vector<FoundService> services;
  if (ProgramBrowse() == 0) {
    return {};
  }
  QueryServiceBrowse(ProgramBrowse(), &services);
  std::vector<KnownCopy> found;
  for (const FoundService& service : services) {
    const auto copy =
        FoundCopyOf({service.name, service.hostName, service.address, service.port, service.txt});
    if (copy) {
      found.push_back({copy->name, copy->host, ParsePort(copy->port, PortSyntax::Digits)});
    }
  }
  return found;
}

}  // namespace

// If the writer's book entry has port 0, a found copy has 6800 and ownPort is 6711, the answer is
// 6800 from Network.
ReplyPort ChooseReplyPort(std::string_view writer, std::string_view host,
                          const std::vector<KnownCopy>& book, const std::vector<KnownCopy>& found,
                          ULONG ownPort) {
  if (const KnownCopy* entry = FirstWithPort(book, writer, host)) {
    return {entry->port, ReplyPortSource::AddressBook};
  }
  if (const KnownCopy* copy = FirstWithPort(found, writer, host)) {
    return {copy->port, ReplyPortSource::Network};
  }
  return {ownPort, ReplyPortSource::OwnPort};
}

ReplyPort ReplyPortFor(std::string_view writer, std::string_view host) {
  // Started before the query, though a browse only just begun may have found nothing yet. The
  // first reply can therefore fall back to this copy's port where a later one finds the writer's.
  WatchCopiesOnNetwork();
  return ChooseReplyPort(writer, host, AddressBook(), FoundCopies(),
                         static_cast<ULONG>(ListenPort.load()));
}

bool HostIsThisMachine(std::string_view host) {
  ULONG address = 0;
  if (ReadDottedAddress(host, &address)) {
    return (ntohl(address) >> 24) == 127 || IsAddressOfAnInterface(address);
  }
  if (SameText(host, "localhost")) {
    return true;
  }
  char name[256] = {};
  // The last byte is held back and stays zero, so the name is terminated even if gethostname cuts
  // it short.
  if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') {
    return false;
  }
  const std::string own(name);
  // For a machine named "alpha", both "alpha" and "alpha.local" match, the latter being its
  // multicast DNS name.
  return SameText(host, own) || SameText(host, own + ".local");
}

bool ReplyReachesThisCopy(const Transport& transport, std::string_view host, ULONG port) {
  // The port is checked first, so the interfaces are looked at only when this copy listens there.
  return transport.ListensOn(port) && HostIsThisMachine(Trimmed(host));
}

void WatchCopiesOnNetwork() {
  if (ProgramBrowse() == 0) {
    // No window is given to notify: FoundCopies asks for the results when a reply needs them. If
    // the start gives 0, the next call tries again.
    ProgramBrowse() = StartServiceBrowse(0, 0, JOTNET_SERVICE_TYPE);
  }
}
