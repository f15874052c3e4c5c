// Who of the address book is on the network now: for each entry, whether a
// copy of the program is announced (by DNS-SD) where a note to the entry
// would go. The Send Note window and the Names page show it as a column of
// their lists, "online" or "not seen", kept up to date while they are open.
//
// An entry that no announced copy matches is "not seen", never "away": a
// copy may run without announcing itself, or the network may carry no
// multicast, so not finding one says nothing for certain.
//
// How an entry is matched to the copies announced:
// 1. Its addresses are those of the hosts of its host text (each piece
//    between ';', as a note is sent to each): a dotted address as written,
//    a name as the send worker resolves it (looked up off the window
//    thread); a name also matches a copy announced under that host name.
// 2. The copies at those addresses are its candidates. Where a host runs
//    several copies, the candidates announced under the entry's name (as
//    shown, or first name first) are taken, should there be any.
// 3. The entry is online when one of those copies listens on the port a
//    note to the entry goes to: its own port while Default6711 is off, else
//    this copy's port. A copy on another port of the host would not get it.
#pragma once

#include <string>
#include <vector>

#include "book/address_book.h"
#include "platform/desktop/service_discovery.h"
#include "platform/types.h"

inline constexpr const char* PRESENCE_COLUMN_TITLE = "Network";
inline constexpr const char* PRESENCE_ONLINE = "online";
inline constexpr const char* PRESENCE_NOT_SEEN = "not seen";

// Posted to a window that follows presence: what was found, or an address
// looked up, changed. Its procedure answers with ShowPresence.
inline constexpr ULONG UM_PRESENCE_CHANGED = WM_USER + 42;

// A copy announced on the network, from its service record: the name as
// plain text, the address it resolved to (or UNRESOLVED_ADDRESS) and the
// host name the daemon reports when it is a valid one.
struct AnnouncedCopy {
  std::string name;
  std::string hostName;
  ULONG address = 0;
  ULONG port = 0;
};
std::vector<AnnouncedCopy> AnnouncedCopiesOf(const std::vector<FoundService>& services);

// Where a note to an entry goes: its name as shown, the pieces of its host
// text with the address of each (UNRESOLVED_ADDRESS while unknown), and
// the port.
struct EntryPlace {
  std::string displayName;
  std::vector<std::string> hosts;
  std::vector<ULONG> addresses;
  ULONG port = 0;
};
// The rule above, on what is known now.
bool IsEntryOnline(const EntryPlace& place, const std::vector<AnnouncedCopy>& copies);

// The place of a note to displayName at host and port, with the addresses
// known now; a name not known yet is looked up, and window is posted
// UM_PRESENCE_CHANGED when it has been.
EntryPlace PlaceOf(const std::string& displayName, const std::string& host, ULONG port,
                   HWND window);

// Browses for copies on behalf of window, which gets UM_PRESENCE_CHANGED
// whenever what was found changes, until StopFollowingCopies. The copies
// announced now (none before the first answer, or without a daemon).
void FollowCopies(HWND window);
std::vector<AnnouncedCopy> CopiesAnnounced(HWND window);
void StopFollowingCopies(HWND window);

// The list's presence column, for a list whose columns are set up, and the
// window (the list's owner) following the copies.
void ShowPresenceColumn(const NameList& list, HWND window);
// Marks every entry of the list "online" or "not seen"; after
// UM_PRESENCE_CHANGED, and after entries were added or changed.
void ShowPresence(const NameList& list, HWND window);
