// The six pages of the configuration notebook. Each is a dialog procedure
// of the common shape that the configuration window creates in the page
// form and closes with a synchronous WM_CLOSE; each saves, at that close,
// only the settings the user changed on it.
#pragma once

#include "discovery/found_copy.h"
#include "platform/win/pmwin.h"

// Template 261: the user's name, and the local host for reference.
MRESULT UserPageProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Whether the page's name field is empty; when it is, the page says under
// the field that a name is needed and gives the field the focus.
bool UserPageWantsName(HWND page);
// Template 262: the two logs, the status lines and how many are kept.
MRESULT DebugPageProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Template 263: how the windows behave, the tone on arrival, the clearing
// time of automatic replies.
MRESULT SetupPageProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Template 264: the address book and the four settings that shape it.
MRESULT NamesPageProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// What the Names page offers its window of copies found on the network.
enum class FoundCopyAdded { Added, AlreadyListed, NoBook };
// Adds a found copy to the page's address book as Add adds a typed entry:
// the port is 6711 while the Port 6711 box is checked, the host is
// converted as a typed one is, the name takes the last-name-first form
// while LastNameFirst is on, and the list is sorted with the new entry the
// one selected. A copy whose host, as found or as converted, is in the
// book already is not added.
FoundCopyAdded AddFoundCopy(HWND page, const FoundCopy& copy);
// The announcement switch was clicked: the page saves "Announce" at close.
void AnnounceClicked(HWND page);
// Template 267: the automatic reply.
MRESULT AutoReplyPageProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Template 269: the number of additional send workers.
MRESULT ThreadsPageProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
