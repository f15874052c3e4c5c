// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The NameList: the entries of a window's list control, their texts in the
// window's NameHeap, and the lookups and ordering both windows use.
#include "book/address_book.h"

#include <cassert>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/text/utf8.h"
#include "platform/win/pmwin.h"
#include "settings/debug_log.h"
#include "settings/port_number.h"
#include "settings/settings.h"

// Takes and returns the heap blocks of entry texts.
class NameTexts {
 public:
  // Borrows the heap for the duration of a call; CloseNameList destroys it.
  explicit NameTexts(NameHeap* heap) : heap_(heap) {}

  // Puts text into field; a field whose size changes gets a new block. When
  // no block can be had, the field is left without a text.
  void Set(NameText* field, std::string_view text) const {
    // The size of a block is not recorded anywhere: it is worked out again from the text's length.
    // A text must therefore fill its block exactly and hold no zero byte of its own.
    const std::size_t size = text.size() + 1;
    // "Ann" over "Bob" needs 4 bytes both times and reuses the block; "Ann" over "Al" gives back 3
    // bytes and takes 4. The old block goes before the new text is copied, so text must not point
    // into the field itself.
    if (field->block_ != nullptr && std::strlen(field->block_) + 1 != size) {
      Free(field);
    }
    if (field->block_ == nullptr) {
      field->block_ = static_cast<char*>(SubHeapAlloc(heap_, size));
      // The old text is already gone here, so the field reads as empty and Missing() tells it from
      // a text that is really empty.
      if (field->block_ == nullptr) {
        return;
      }
    }
    std::memcpy(field->block_, text.data(), text.size());
    field->block_[text.size()] = '\0';
  }

  void Free(NameText* field) const {
    if (field->block_ != nullptr) {
      SubHeapFree(heap_, field->block_, std::strlen(field->block_) + 1);
      field->block_ = nullptr;
    }
  }

 private:
  NameHeap* heap_;
};

namespace {

std::string_view TextOf(const char* text) {
  return text != nullptr ? std::string_view(text) : std::string_view();
}

// The name is put into its shown form first and cut afterwards, so the limit of 255 bytes holds
// for what the list displays.
std::string DisplayNameOf(const char* name) {
  const std::string display =
      SettingIsOn(SET_LAST_NAME_FIRST) ? ToLastNameFirst(TextOf(name)) : std::string(TextOf(name));
  return std::string(CutAtCharacter(display, DISPLAY_NAME_LIMIT));
}

// Sets each text independently: when one gets no block, the other two are still stored, and the
// caller is not told.
void SetTexts(const NameList& list, NameEntry* entry, const char* name, const char* host,
              const char* port) {
  const NameTexts texts(list.heap);
  texts.Set(&entry->displayName, DisplayNameOf(name));
  texts.Set(&entry->host, CutAtCharacter(TextOf(host), HOST_LIMIT));
  texts.Set(&entry->port, CutAtCharacter(TextOf(port), PORT_LIMIT));
}

void FreeTexts(const NameList& list, NameEntry* entry) {
  const NameTexts texts(list.heap);
  texts.Free(&entry->displayName);
  texts.Free(&entry->host);
  texts.Free(&entry->port);
}

// The values of the "Name", "Host" and "Port" columns.
struct ColumnValues {
  // Holds pointers into the entry's blocks, so it has to be built after SetTexts and not used once
  // a text changes again.
  explicit ColumnValues(const NameEntry& entry)
      : values{entry.displayName.Text(), entry.host.Text(), entry.port.Text()} {}
  PCSZ values[3];
};

// The two pointers are the NameEntry addresses that InsertNameEntry handed over with each record.
int CompareEntries(void* a, void* b, void*) {
  return CompareDisplayNames(static_cast<const NameEntry*>(a)->displayName.Text(),
                             static_cast<const NameEntry*>(b)->displayName.Text());
}

}  // namespace

APIRET CreateNameHeap(NameList* list, std::size_t size) {
  // Replacing a heap in use would leave entries with blocks that belong to the old one.
  assert(list->heap == nullptr && list->entries.empty());
  const APIRET result = SubHeapCreate(size, &list->heap);
  if (result != NO_ERROR) {
    list->heap = nullptr;
    WriteDebugLineF("Error allocating memory RC=%d", static_cast<int>(result));
  }
  return result;
}

void BindNameList(NameList* list, HWND window, ULONG id) {
  list->container = WinWindowFromID(window, id);
}

BOOL SetUpNameColumns(const NameList& list, LONG hostWidth, LONG portWidth) {
  const ContainerColumn columns[] = {
      {"Icon", 0, true, true},
      {"Name", 0, false, false},
      {"Host", hostWidth, false, false},
      {"Port", portWidth, false, false},
  };
  // Counted from zero, with the hidden "Icon" column as 0; it has to follow any change of the
  // column order above.
  constexpr int NAME_COLUMN = 1;
  return ContainerInsertColumns(list.container, columns, 4) &&
         ContainerSetSplitColumn(list.container, NAME_COLUMN);
}

void PlaceNameSplitBar(const NameList& list, LONG position, int percentOfWidth) {
  if (position == -1) {
    SWP place;
    WinQueryWindowPos(list.container, &place);
    // Whole pixels, rounded down: 30 percent of a list 333 wide gives 99.
    position = place.cx * percentOfWidth / 100;
  }
  ContainerSetView(list.container, ContainerView::Details);
  ContainerSetSplitBar(list.container, position);
}

LONG QueryNameSplitBar(const NameList& list) {
  return ContainerQuerySplitBar(list.container);
}

NameEntry* InsertNameEntry(NameList* list, const char* name, const char* host, const char* port) {
  auto entry = std::make_unique<NameEntry>();
  SetTexts(*list, entry.get(), name, host, port);
  const ColumnValues columns(*entry);
  // The record keeps the entry's address. The entry is allocated on its own, so that address stays
  // valid when the map takes it over or grows.
  entry->record =
      ContainerInsertRecord(list->container, columns.values[0], 0, columns.values, 3, entry.get());
  if (entry->record == 0) {
    // NameText has no destructor, so dropping the entry alone would leave its blocks taken in the
    // heap.
    FreeTexts(*list, entry.get());
    return nullptr;
  }
  NameEntry* inserted = entry.get();
  list->entries.emplace(inserted->record, std::move(entry));
  return inserted;
}

BOOL ChangeNameEntry(NameList* list, NameEntry* entry, const char* name, const char* host,
                     const char* port) {
  // Refuses an entry that belongs to another list, whose record leads to a different entry or none
  // here. The entry itself must still exist, as its record is read for the check.
  if (entry == nullptr || NameEntryOfRecord(*list, entry->record) != entry) {
    return 0;
  }
  SetTexts(*list, entry, name, host, port);
  const ColumnValues columns(*entry);
  return ContainerSetRecordValues(list->container, entry->record, columns.values, 3);
}

void RemoveNameEntry(NameList* list, NameEntry* entry) {
  if (entry == nullptr || NameEntryOfRecord(*list, entry->record) != entry) {
    return;
  }
  // The texts go first, while the entry that points to them exists; erasing it from the map below
  // destroys it.
  FreeTexts(*list, entry);
  ContainerRemoveRecord(list->container, entry->record);
  list->entries.erase(entry->record);
}

NameEntry* FindEntryByHost(const NameList& list, const char* host) {
  // A null host is looked for as an empty one, so it finds the first entry whose host is empty or
  // missing.
  const char* wanted = host != nullptr ? host : "";
  WriteDebugLineF("Checking Host for duplicate [%-100.100s]", wanted);
  for (NameEntry* entry = FirstNameEntry(list); entry != nullptr;) {
    if (std::strcmp(entry->host.Text(), wanted) == 0) {
      return entry;
    }
    NameEntry* next = NextNameEntry(list, entry);
    WriteDebugLineF("pRecord [%100.100s] Next->%x", entry->host.Text(),
                    static_cast<unsigned>(next != nullptr ? next->record : 0));
    entry = next;
  }
  return nullptr;
}

void SortNameEntries(NameList* list) {
  if (!SettingIsOn(SET_SORT_NAME_LIST)) {
    return;
  }
  ContainerSortRecords(list->container, CompareEntries, nullptr);
  // In an empty list the first entry is nullptr, which SelectNameEntry turns down without touching
  // the control.
  SelectNameEntry(*list, FirstNameEntry(*list), true);
}

void CloseNameList(NameList* list) {
  // The heap goes as a whole, so the texts are not returned one by one.
  ContainerRemoveAll(list->container);
  list->entries.clear();
  // There is no heap when CreateNameHeap failed. Clearing the pointer and the entries lets the
  // list be given a new heap later.
  if (list->heap != nullptr) {
    SubHeapDestroy(list->heap);
    list->heap = nullptr;
  }
  list->container = 0;
}

NameEntry* NameEntryOfRecord(const NameList& list, HRECORD record) {
  if (record == 0) {
    return nullptr;
  }
  // Looks the record up without adding it, so an unknown record leaves the map unchanged.
  const auto found = list.entries.find(record);
  return found != list.entries.end() ? found->second.get() : nullptr;
}

NameEntry* FirstNameEntry(const NameList& list) {
  return NameEntryOfRecord(list, ContainerFirstRecord(list.container));
}

NameEntry* NextNameEntry(const NameList& list, const NameEntry* entry) {
  return entry != nullptr
             ? NameEntryOfRecord(list, ContainerNextRecord(list.container, entry->record))
             : nullptr;
}

NameEntry* FirstSelectedNameEntry(const NameList& list) {
  return NameEntryOfRecord(list, ContainerFirstSelected(list.container));
}

NameEntry* NextSelectedNameEntry(const NameList& list, const NameEntry* entry) {
  return entry != nullptr
             ? NameEntryOfRecord(list, ContainerNextSelected(list.container, entry->record))
             : nullptr;
}

BOOL SelectNameEntry(const NameList& list, const NameEntry* entry, bool selected) {
  return entry != nullptr && ContainerSelectRecord(list.container, entry->record, selected);
}

ULONG NameEntryDeliveryPort(const NameEntry& entry, ULONG defaultPort) {
  // The entry's own port counts only when the setting reads as off; otherwise its text is not even
  // parsed.
  if (!SettingIsOff(SET_DEFAULT_6711)) {
    return defaultPort;
  }
  const ULONG port = ParsePort(entry.port.Text(), PortSyntax::Digits);
  // ParsePort's 0 stands for no usable port, so an entry with an empty port text goes to
  // defaultPort, while "8080" goes to 8080.
  if (port == 0) {
    WriteDebugLineF("Port [%.7s] of [%.100s] is no port, sending to %u", entry.port.Text(),
                    entry.displayName.Text(), static_cast<unsigned>(defaultPort));
    return defaultPort;
  }
  return port;
}
