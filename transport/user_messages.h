// The window messages between the program's own threads and windows.
#pragma once

#include "platform/types.h"

constexpr ULONG UM_TRANSPORT_STATUS = WM_USER + 1;    // status code, status value
constexpr ULONG UM_NOTE_RECEIVED = WM_USER + 2;       // NoteRecord, its size
constexpr ULONG UM_REPLY_ADDRESS = WM_USER + 3;       // sender's IPv4 address, 0
constexpr ULONG UM_AUTOREPLY_RECEIVED = WM_USER + 4;  // NoteRecord, its size
constexpr ULONG UM_RESTORE_WINDOW = WM_USER + 5;      // 0, 0
constexpr ULONG UM_REPLY_QUOTE = WM_USER + 6;         // QuotedNoteRecord, 0
constexpr ULONG UM_DELIVERY_FAILED = WM_USER + 7;     // DeliveryFailure, its size
// To the main window: "Announce" or "MyName" changed, so the announcement
// of this copy on the network is to be made anew or withdrawn.
constexpr ULONG UM_ANNOUNCEMENT_CHANGED = WM_USER + 8;  // 0, 0
constexpr ULONG UM_NOTES_IN_HISTORY = WM_USER + 9;      // 0, 0 (AnsweredNotes::TakeInHistory)
// To a window registered with Transport::AnnounceLookupsTo: a reverse lookup
// has ended, and what it found is known (ReverseLookups::Known).
constexpr ULONG UM_LOOKUP_FINISHED = WM_USER + 10;  // the address, 0
// To the main window: "TrayIcon" changed, so the tray icon is to be shown
// or removed.
constexpr ULONG UM_TRAY_ICON_CHANGED = WM_USER + 11;  // 0, 0
