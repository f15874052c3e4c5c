// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The address book as a window lists it: a NameList (the window's list
// control, a container in details view, with the window's own NameHeap for
// the entries' texts) and the operations that the Send Note window and the
// Names page use on it.
//
// A window uses them in this order: CreateNameHeap, BindNameList,
// SetUpNameColumns, LoadNameList, PlaceNameSplitBar; then InsertNameEntry,
// ChangeNameEntry, RemoveNameEntry, FindEntryByHost and SortNameEntries as
// the user works; at close SaveNameList (Names page, only when the list
// changed), QueryNameSplitBar for the window's setting, and CloseNameList.
// Everything runs on the main thread.
//
// The settings are read where the operations need them: SortNameList and
// LastNameFirst are on when ValueIsOn holds, Default6711 is off when
// ValueIsOff holds.
#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>

#include "platform/dos/doscalls.h"
#include "platform/types.h"
#include "platform/win/controls/container.h"
#include "settings/name_forms.h"  // ToLastNameFirst, ToFirstNameFirst, CompareDisplayNames.

// The heap of one window's entry texts: each text takes exactly its length
// plus the terminating zero.
using NameHeap = SubHeap;
inline constexpr std::size_t NAME_HEAP_SIZE = 1024000;

// Field limits in bytes, terminator not counted. A longer text is cut
// (CutAtCharacter: never inside a UTF-8 character).
inline constexpr std::size_t DISPLAY_NAME_LIMIT = 255;
inline constexpr std::size_t HOST_LIMIT = 511;
inline constexpr std::size_t PORT_LIMIT = 7;

// The stored name of an entry whose name is empty. An empty value cannot be
// stored (the key would be left out, and loading stops at the first missing
// name), so the empty name is stored as one blank and loaded back as empty.
inline constexpr const char* EMPTY_NAME_STORED = " ";

// One text of an entry: a block of the NameHeap, or none when the block
// could not be had. An entry without a text shows it as empty, and a list
// holding such an entry is not saved (the file keeps the book it had).
class NameText {
 public:
  const char* Text() const { return block_ != nullptr ? block_ : ""; }
  bool Missing() const { return block_ == nullptr; }

 private:
  friend class NameTexts;
  char* block_ = nullptr;
};

struct NameEntry {
  NameText displayName;  // As shown: the name, or its last-name-first form.
  NameText host;         // Host name or dotted address, exactly as held.
  NameText port;         // Decimal text, not checked for digits.
  HRECORD record = 0;    // The entry's record in the list control.
};

struct NameList {
  HWND container = 0;
  NameHeap* heap = nullptr;
  // The entries by record; the list control keeps their order.
  std::unordered_map<HRECORD, std::unique_ptr<NameEntry>> entries;
};

// Creates the window's NameHeap, for a list that has none. On failure
// writes "Error allocating memory RC=%d" with the platform's code to the
// debug log and leaves the list without a heap: its entries then have no
// texts. size is for tests.
APIRET CreateNameHeap(NameList* list, std::size_t size = NAME_HEAP_SIZE);
// Makes control id of window the list's control.
void BindNameList(NameList* list, HWND window, ULONG id);
// Gives a list without columns the columns "Icon" (hidden), "Name" (as
// wide as its widest value), "Host" and "Port" (of the given widths in
// pixels) and puts the split bar after "Name". The texts are left-aligned
// and read-only; the selection mode comes with the control's template.
BOOL SetUpNameColumns(const NameList& list, LONG hostWidth, LONG portWidth);
// Shows the details view with the split bar at position pixels from the
// list's left edge; -1 places it at percentOfWidth of the list's width.
void PlaceNameSplitBar(const NameList& list, LONG position, int percentOfWidth);
LONG QueryNameSplitBar(const NameList& list);

// Forms the display name (ToLastNameFirst of name when LastNameFirst is on,
// else name), takes the three texts from the heap and appends the entry at
// the end of the list. nullptr when the list has no control.
NameEntry* InsertNameEntry(NameList* list, const char* name, const char* host, const char* port);
// Gives an entry new texts, the display name formed from name as
// InsertNameEntry forms it; a text whose size changes gets a new block. The
// entry keeps its place in the list.
BOOL ChangeNameEntry(NameList* list, NameEntry* entry, const char* name, const char* host,
                     const char* port);
// Returns the entry's texts to the heap, removes it from the list and frees
// it; entry is invalid afterwards.
void RemoveNameEntry(NameList* list, NameEntry* entry);

// The first entry in list order whose host is exactly host (same bytes,
// same length). Writes "Checking Host for duplicate [%-100.100s]" with
// host, and for every entry passed over "pRecord [%100.100s] Next->%x" with
// its host and the record of the next entry (0 after the last).
NameEntry* FindEntryByHost(const NameList& list, const char* host);
// When SortNameList is on: sorts the list by CompareDisplayNames (entries
// with equal names keep their order) and selects the first entry.
void SortNameEntries(NameList* list);

// Appends entries 1 to at most 1499 of the profile's names section, up to
// the first missing name, reading ports only while Default6711 is off;
// then SortNameEntries.
void LoadNameList(NameList* list);
// Writes the list in its order over the names section, renumbered from 1,
// ports only while Default6711 is off. lastNameFirst tells whether the
// display names are in last-name-first form (the LastNameFirst value of the
// load); they are stored first name first. Line ends in a text, which the
// profile cannot hold, are stored as blanks. Returns PROFILE_FOUND, or
// PROFILE_NO_FILE when nothing was written (an entry without a text, or a
// file that could not be rewritten), with a line in the debug log; either
// way the outcome is counted by CountWrite as a write of the address book.
int SaveNameList(const NameList& list, bool lastNameFirst);
// Removes every entry, destroys the heap and forgets control and heap.
void CloseNameList(NameList* list);

// Entries in list order, and the selected ones; nullptr after the last.
NameEntry* FirstNameEntry(const NameList& list);
NameEntry* NextNameEntry(const NameList& list, const NameEntry* entry);
NameEntry* FirstSelectedNameEntry(const NameList& list);
NameEntry* NextSelectedNameEntry(const NameList& list, const NameEntry* entry);
// The entry of a record that a notification names; nullptr for 0 or for a
// record of no entry.
NameEntry* NameEntryOfRecord(const NameList& list, HRECORD record);
BOOL SelectNameEntry(const NameList& list, const NameEntry* entry, bool selected);

// The port a note to entry goes to: the entry's own port while Default6711
// is off and the entry holds a port from 1 to 65535, else defaultPort (the
// copy's own port). An entry's port that is no port is written to the debug
// log and passed over.
ULONG NameEntryDeliveryPort(const NameEntry& entry, ULONG defaultPort);
