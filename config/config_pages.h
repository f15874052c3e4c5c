// The six pages of the configuration notebook. Each is a dialog procedure
// of the common shape that the configuration window creates in the page
// form and closes with a synchronous WM_CLOSE; each saves, at that close,
// only the settings the user changed on it.
#pragma once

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
// Template 267: the automatic reply.
MRESULT AutoReplyPageProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Template 269: the number of additional send workers.
MRESULT ThreadsPageProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
