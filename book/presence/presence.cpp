// Entries of the address book matched to the copies announced on the
// network, and the marks that show it.
#include "book/presence/presence.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <string_view>

#include "book/presence/host_lookups.h"
#include "discovery/found_copy.h"
#include "platform/win/pmwin.h"
#include "settings/debug_log.h"
#include "settings/name_forms.h"
#include "settings/settings.h"
#include "transport/host_address.h"

namespace {

// Wide enough for "not seen" in the list's font; as the last column of the
// list it keeps that width, and the host column gives up what it needs.
constexpr LONG PRESENCE_COLUMN_WIDTH = 64;

// A browse of 0 means none is running, either because none was started yet or because starting one
// gave 0. FollowCopies then tries again at its next call.
struct Follower {
  HBROWSE browse = 0;
};

// The windows following the copies. Main thread only.
std::map<HWND, Follower>& Followers() {
  static std::map<HWND, Follower> followers;
  return followers;
}

// The sizes are compared first because std::equal reads as many characters of b as a has. The
// casts are needed because tolower is undefined for a negative char.
bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// A fully qualified name may be written with its root dot, so "alpha.local." has to match
// "alpha.local". One dot at most is dropped, and the result still points into the caller's text.
std::string_view WithoutFinalDot(std::string_view name) {
  if (!name.empty() && name.back() == '.') {
    name.remove_suffix(1);
  }
  return name;
}

// Reads hosts and addresses by the same index, so place must carry an address for every host
// piece, as PlaceOf provides. One matching piece is enough.
bool IsAt(const AnnouncedCopy& copy, const EntryPlace& place) {
  for (std::size_t i = 0; i < place.hosts.size(); ++i) {
    // Without the test for UNRESOLVED_ADDRESS, an entry and a copy whose addresses are both
    // unknown would count as being at the same place.
    const bool address =
        place.addresses[i] != UNRESOLVED_ADDRESS && place.addresses[i] == copy.address;
    // A copy without a host name can match by address only. Were the empty name let through, a
    // host piece of just "." would match it once its dot is dropped.
    const bool name = !copy.hostName.empty() &&
                      SameText(WithoutFinalDot(place.hosts[i]), WithoutFinalDot(copy.hostName));
    if (address || name) {
      return true;
    }
  }
  return false;
}

// The announced name is tried as it is and turned last name first, since the entry may be shown in
// either form. A copy without a name carries nobody's.
bool CarriesName(const AnnouncedCopy& copy, const std::string& displayName) {
  return !copy.name.empty() &&
         (SameText(copy.name, displayName) || SameText(ToLastNameFirst(copy.name), displayName));
}

// The pieces of a host text between ';', as the sender splits it; empty
// pieces name nobody.
std::vector<std::string> HostsOf(const std::string& host) {
  // "alpha;;beta;" gives "alpha" and "beta". Blanks around a piece are kept.
  std::vector<std::string> hosts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = host.find(';', start);
    // For the last piece end is npos, and substr cuts the huge count down to the rest of the text.
    // After a final ';' start equals the length, which substr still accepts and answers with an
    // empty piece.
    const std::string piece = host.substr(start, end - start);
    if (!piece.empty()) {
      hosts.push_back(piece);
    }
    if (end == std::string::npos) {
      return hosts;
    }
    start = end + 1;
  }
}

}  // namespace

std::vector<AnnouncedCopy> AnnouncedCopiesOf(const std::vector<FoundService>& services) {
  std::vector<AnnouncedCopy> copies;
  for (const FoundService& service : services) {
    const auto copy =
        FoundCopyOf({service.name, service.hostName, service.address, service.port, service.txt});
    if (!copy) {
      continue;
    }
    AnnouncedCopy announced;
    announced.name = copy->name;
    // An invalid host name is left empty rather than dropping the copy, which can still be matched
    // by its address.
    if (IsValidHostName(service.hostName)) {
      announced.hostName = service.hostName;
    }
    if (!ReadDottedAddress(service.address, &announced.address)) {
      announced.address = UNRESOLVED_ADDRESS;
    }
    announced.port = service.port;
    copies.push_back(announced);
  }
  return copies;
}

// The name narrows the candidates before the port is looked at. With Ann on 6800 and Bob on 6711
// at one host, an entry for Ann at port 6711 is not online: Ann's copy is the only one considered
// and its port differs. Were Bob's the only copy there, the entry would be online, as no candidate
// carries the name.
bool IsEntryOnline(const EntryPlace& place, const std::vector<AnnouncedCopy>& copies) {
  std::vector<const AnnouncedCopy*> candidates;
  for (const AnnouncedCopy& copy : copies) {
    if (IsAt(copy, place)) {
      // The pointers refer into the caller's copies, which stay unchanged during the call.
      candidates.push_back(&copy);
    }
  }
  const bool named = std::any_of(candidates.begin(), candidates.end(), [&](const auto* copy) {
    return CarriesName(*copy, place.displayName);
  });
  return std::any_of(candidates.begin(), candidates.end(), [&](const auto* copy) {
    return copy->port == place.port && (!named || CarriesName(*copy, place.displayName));
  });
}

EntryPlace PlaceOf(const std::string& displayName, const std::string& host, ULONG port,
                   HWND window) {
  EntryPlace place;
  place.displayName = displayName;
  place.hosts = HostsOf(host);
  place.port = port;
  // Every piece gets an address, known or not, so that addresses stays in step with hosts for
  // IsAt.
  for (const std::string& piece : place.hosts) {
    ULONG address = UNRESOLVED_ADDRESS;
    // Pending and NotFound both count as unknown for now. When a pending answer arrives, the
    // posted message brings another pass that asks again.
    if (LookUpHostAddress(piece, window, UM_PRESENCE_CHANGED, &address) != HostLookup::Found) {
      address = UNRESOLVED_ADDRESS;
    }
    place.addresses.push_back(address);
  }
  return place;
}

// Can be called repeatedly: a window with a running browse keeps it, and no second one is started.
void FollowCopies(HWND window) {
  Follower& follower = Followers()[window];
  if (follower.browse == 0) {
    follower.browse = StartServiceBrowse(window, UM_PRESENCE_CHANGED, JOTNET_SERVICE_TYPE);
  }
}

std::vector<AnnouncedCopy> CopiesAnnounced(HWND window) {
  const auto found = Followers().find(window);
  if (found == Followers().end() || found->second.browse == 0) {
    return {};
  }
  std::vector<FoundService> services;
  QueryServiceBrowse(found->second.browse, &services);
  return AnnouncedCopiesOf(services);
}

void StopFollowingCopies(HWND window) {
  const auto found = Followers().find(window);
  if (found == Followers().end()) {
    return;
  }
  // The browse handle is kept only in this entry, so the browse is stopped before the entry is
  // erased.
  if (found->second.browse != 0) {
    StopServiceBrowse(found->second.browse);
  }
  Followers().erase(found);
  StopHostLookupNotices(window);
}

// The list must already have its name, host and port columns, because ShowPresence reads and
// writes the mark as the fourth value.
void ShowPresenceColumn(const NameList& list, HWND window) {
  const ContainerColumn column = {PRESENCE_COLUMN_TITLE, PRESENCE_COLUMN_WIDTH, false, false};
  ContainerInsertColumns(list.container, &column, 1);
  FollowCopies(window);
}

void ShowPresence(const NameList& list, HWND window) {
  // Taken once, so that all entries are judged against the same copies.
  const std::vector<AnnouncedCopy> copies = CopiesAnnounced(window);
  const auto ownPort = static_cast<ULONG>(ListenPort.load());
  for (const NameEntry* entry = FirstNameEntry(list); entry != nullptr;
       entry = NextNameEntry(list, entry)) {
    const EntryPlace place = PlaceOf(entry->displayName.Text(), entry->host.Text(),
                                     NameEntryDeliveryPort(*entry, ownPort), window);
    // The mark is one of the two constants themselves, which is why it can be compared with
    // PRESENCE_ONLINE as a pointer below. The text read back from the list has to be compared by
    // its characters.
    const char* mark = IsEntryOnline(place, copies) ? PRESENCE_ONLINE : PRESENCE_NOT_SEEN;
    char shown[16] = {};
    ContainerQueryRecordText(list.container, entry->record, 3, sizeof shown, shown);
    // Records whose mark is unchanged are not set again, since every notice runs through the whole
    // list.
    if (std::string_view(shown) == mark) {
      continue;
    }
    // The record's values are set together, so the three before the mark are passed along with it.
    const PCSZ values[] = {entry->displayName.Text(), entry->host.Text(), entry->port.Text(), mark};
    ContainerSetRecordValues(list.container, entry->record, values, 4);
    // Every entry starts "not seen"; only a change from what was known is
    // worth a line.
    if (mark == PRESENCE_ONLINE || std::string_view(shown) == PRESENCE_ONLINE) {
      WriteDebugLineF("On the network [%.100s] [%.100s]: %s", entry->displayName.Text(),
                      entry->host.Text(), mark);
    }
  }
}
