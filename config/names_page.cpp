// The Names page: the one place where the address book is edited, and the
// four settings that shape the list. The book is loaded when the page opens
// and written back at close only when an entry was added, changed or
// deleted; the boxes are saved at close when they were clicked. Copies
// found on the network are added from a window of their own, by the rules
// of Add.
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "book/address_book.h"
#include "book/presence/presence.h"
#include "config/config_pages.h"
#include "config/network_copies_window.h"
#include "config/page_support.h"
#include "dialog/dialog.h"
#include "resources/resource_ids.h"
#include "settings/debug_log.h"
#include "settings/profile.h"
#include "settings/settings.h"
#include "transport/host_address.h"
#include "transport/reverse_lookup.h"
#include "transport/status.h"
#include "transport/transport_object.h"
#include "transport/user_messages.h"

namespace {

// What the user can type into each field, in bytes.
constexpr ULONG NAME_FIELD_LIMIT = 64;
constexpr ULONG HOST_FIELD_LIMIT = 256;
constexpr ULONG PORT_FIELD_LIMIT = 32;
// Texts are read from the fields into buffers of these sizes.
constexpr LONG FIELD_CAPACITY = 512;
constexpr LONG PORT_CAPACITY = 8;
// The list's own column widths in pixels, and where its split bar goes
// when none was saved: at this percentage of the list's width.
constexpr LONG HOST_COLUMN_WIDTH = 100;
constexpr LONG PORT_COLUMN_WIDTH = 60;
constexpr int SPLIT_PERCENT_OF_WIDTH = 40;

constexpr const char* DEFAULT_PORT = "6711";

constexpr const char* DUPLICATE_ADD_TEXT =
    "This host is already in the list.  Modify the name to change Name or Port";
constexpr const char* DUPLICATE_ADD_TITLE = "Host already in list";
constexpr const char* DUPLICATE_MODIFY_TEXT = "Host name is already in the list, change the host.";
constexpr const char* DUPLICATE_MODIFY_TITLE = "Duplicate Host";
constexpr const char* NOT_PICKED_TEXT = "You must 'Double Click' a name before you can modify it.";
constexpr const char* NOT_PICKED_TITLE = "No record was selected";
constexpr const char* DELETE_TEXT = "Delete Selected Names?";
constexpr const char* DELETE_TITLE = "Delete Names";

// Saved at close in this order.
constexpr FlagBox NAMES_FLAG_BOXES[] = {
    {NAMES_SORT, SET_SORT_NAME_LIST},
    {NAMES_LAST_NAME_FIRST, SET_LAST_NAME_FIRST},
    {NAMES_REVERSE_LOOKUP, SET_REVERSE_LOOKUP},
    {NAMES_PORT_6711, SET_DEFAULT_6711},
};

// An entry whose host shows its dotted address while the address's name
// is looked up: the name takes its place when the lookup's end is
// announced, unless the entry was changed or deleted meanwhile.
struct AwaitedName {
  NameEntry* entry;
  ULONG address;
  std::string name;  // As given, for the display name to be formed again.
};

struct NamesPageState {
  NameList list;
  std::vector<AwaitedName> awaited;
  bool listOpen = false;
  // The entry last double-clicked; none after Modify and once deleted.
  NameEntry* picked = nullptr;
  bool listChanged = false;
  ClickedBoxes clicked;
  // The announcement switch of the copies-on-the-network window was
  // clicked: "Announce" is saved at close.
  bool announceClicked = false;
  // The LastNameFirst value of the list's display names, from the first
  // close on.
  std::optional<bool> namesLastNameFirst;
};

PageStates<NamesPageState> States;

// The fields of an entry are filled one after the other before Tab reaches
// the buttons that stand beside them, then the boxes, then the list.
constexpr ULONG NAMES_TAB_ORDER[] = {
    NAMES_NAME,
    NAMES_HOST,
    NAMES_PORT,
    NAMES_ADD,
    NAMES_DELETE,
    NAMES_MODIFY,
    NAMES_PORT_6711,
    NAMES_SORT,
    NAMES_LAST_NAME_FIRST,
    NAMES_REVERSE_LOOKUP,
    NAMES_NETWORK,
    NAMES_LIST,
};

struct EntryFields {
  std::string name;
  std::string host;
  std::string port;
};

std::string FieldText(HWND hwnd, ULONG controlId, LONG capacity) {
  std::string text(static_cast<std::size_t>(capacity), '\0');
  WinQueryDlgItemText(hwnd, controlId, capacity, text.data());
  text.resize(text.find('\0'));
  return text;
}

// Blanks typed before or after a name or host are no part of it: a host
// stored with them would never be found.
std::string WithoutOuterBlanks(const std::string& text) {
  const std::size_t start = text.find_first_not_of(" \t");
  if (start == std::string::npos) {
    return {};
  }
  return text.substr(start, text.find_last_not_of(" \t") - start + 1);
}

// The port field reads its first 7 bytes (never half a character).
EntryFields ReadFields(HWND hwnd) {
  return {WithoutOuterBlanks(FieldText(hwnd, NAMES_NAME, FIELD_CAPACITY)),
          WithoutOuterBlanks(FieldText(hwnd, NAMES_HOST, FIELD_CAPACITY)),
          FieldText(hwnd, NAMES_PORT, PORT_CAPACITY)};
}

void ShowFields(HWND hwnd, const std::string& name, const char* host, const char* port) {
  WinSetDlgItemText(hwnd, NAMES_NAME, name.c_str());
  WinSetDlgItemText(hwnd, NAMES_HOST, host);
  WinSetDlgItemText(hwnd, NAMES_PORT, port);
}

void ShowMessage(HWND hwnd, const char* text, const char* title) {
  WinMessageBox(HWND_DESKTOP, hwnd, text, title, DLG_NAMES_PAGE,
                MB_OK | MB_INFORMATION | MB_MOVEABLE);
}

struct ConvertedHost {
  std::string text;
  bool awaitsName = false;  // Dotted while the address's name is looked up.
  ULONG address = UNRESOLVED_ADDRESS;
};

// The lookups of the program's transport, which the page was opened with.
ReverseLookups& PageLookups(HWND page) {
  return WindowTransport(page)->Lookups();
}

// A dotted address becomes the name its reverse lookup gives (while
// ReverseLookup is on), or its dotted form; any other text stays as typed.
// The all-ones address is kept as typed too: the page has always taken it
// for the failure of the conversion. The page never waits for the
// resolver: a name not known yet is looked up beside it, and the entry
// shows the dotted form until the lookup's end is announced.
ConvertedHost ConvertHost(ReverseLookups& lookups, const std::string& host) {
  ULONG address = UNRESOLVED_ADDRESS;
  if (!ReadDottedAddress(host, &address) || address == UNRESOLVED_ADDRESS) {
    return {host};
  }
  char shown[FIELD_CAPACITY] = {};
  HostDisplayName(lookups, address, shown, sizeof shown);
  if (SettingIsOn(SET_REVERSE_LOOKUP)) {
    // The lookup HostDisplayName began may have ended since; one still
    // under way is announced when it ends.
    std::string name;
    switch (lookups.Known(address, &name)) {
      case HostNameState::Named:
        return {name};
      case HostNameState::Pending:
        return {shown, true, address};
      default:
        break;
    }
  }
  return {shown};
}

// Notes that entry, made from name and host, waits for its host's name.
void AwaitName(NamesPageState& state, NameEntry* entry, const std::string& name,
               const ConvertedHost& host) {
  if (entry != nullptr && host.awaitsName) {
    state.awaited.push_back({entry, host.address, name});
  }
}

// The entry is changed or goes: a name found later is not for it.
void StopAwaiting(NamesPageState& state, const NameEntry* entry) {
  std::erase_if(state.awaited,
                [entry](const AwaitedName& awaited) { return awaited.entry == entry; });
}

// The lookup of address has ended: each entry waiting for its name takes
// the name, if one was found and ReverseLookup is still on; its place in
// the list stays, as after Modify.
void NameFound(ReverseLookups& lookups, NamesPageState& state, ULONG address) {
  for (auto awaited = state.awaited.begin(); awaited != state.awaited.end();) {
    if (awaited->address != address) {
      ++awaited;
      continue;
    }
    std::string name;
    const HostNameState found = lookups.Known(address, &name);
    if (found == HostNameState::Pending) {
      ++awaited;
      continue;
    }
    if (found == HostNameState::Named && SettingIsOn(SET_REVERSE_LOOKUP)) {
      const std::string port = awaited->entry->port.Text();
      ChangeNameEntry(&state.list, awaited->entry, awaited->name.c_str(), name.c_str(),
                      port.c_str());
    }
    awaited = state.awaited.erase(awaited);
  }
}

void EnablePortField(HWND hwnd, bool enable) {
  EnableControls(hwnd, {NAMES_PORT, NAMES_PORT_LABEL}, enable);
}

void Open(HWND hwnd) {
  NamesPageState& state = States.Start(hwnd);
  WinSendDlgItemMsg(hwnd, NAMES_NAME, EM_SETTEXTLIMIT, MPFROMSHORT(NAME_FIELD_LIMIT), MPVOID);
  WinSendDlgItemMsg(hwnd, NAMES_HOST, EM_SETTEXTLIMIT, MPFROMSHORT(HOST_FIELD_LIMIT), MPVOID);
  WinSendDlgItemMsg(hwnd, NAMES_PORT, EM_SETTEXTLIMIT, MPFROMSHORT(PORT_FIELD_LIMIT), MPVOID);
  WinSetDlgTabOrder(hwnd, NAMES_TAB_ORDER, std::size(NAMES_TAB_ORDER));
  WindowTransport(hwnd)->AnnounceLookupsTo(hwnd, UM_LOOKUP_FINISHED);
  CreateNameHeap(&state.list);
  BindNameList(&state.list, hwnd, NAMES_LIST);
  SetUpNameColumns(state.list, HOST_COLUMN_WIDTH, PORT_COLUMN_WIDTH);
  ShowPresenceColumn(state.list, hwnd);
  LoadNameList(&state.list);
  state.listOpen = true;
  ShowPresence(state.list, hwnd);
  PlaceNameSplitBar(state.list, SettingNumber(SET_SPLIT_PERCENT_CONFIG), SPLIT_PERCENT_OF_WIDTH);
  CheckFlagBoxes(hwnd, NAMES_FLAG_BOXES, std::size(NAMES_FLAG_BOXES));
  if (SettingIsOn(SET_DEFAULT_6711)) {
    EnablePortField(hwnd, false);
  }
}

// The new entry ends up the only selected one, so that a Delete right
// after an Add takes nothing the user did not choose.
void SelectOnly(const NameList& list, const NameEntry* chosen) {
  for (NameEntry* entry = FirstSelectedNameEntry(list); entry != nullptr;) {
    NameEntry* next = NextSelectedNameEntry(list, entry);
    if (entry != chosen) {
      SelectNameEntry(list, entry, false);
    }
    entry = next;
  }
  SelectNameEntry(list, chosen, true);
}

void Add(HWND hwnd, NamesPageState& state) {
  EntryFields fields = ReadFields(hwnd);
  if (IsChecked(hwnd, NAMES_PORT_6711)) {
    fields.port = DEFAULT_PORT;
  }
  if (FindEntryByHost(state.list, fields.host.c_str()) != nullptr) {
    ShowMessage(hwnd, DUPLICATE_ADD_TEXT, DUPLICATE_ADD_TITLE);
    return;
  }
  state.listChanged = true;
  const ConvertedHost host = ConvertHost(PageLookups(hwnd), fields.host);
  NameEntry* added =
      InsertNameEntry(&state.list, fields.name.c_str(), host.text.c_str(), fields.port.c_str());
  AwaitName(state, added, fields.name, host);
  SortNameEntries(&state.list);
  if (added != nullptr) {
    SelectOnly(state.list, added);
  }
  ShowFields(hwnd, "", "", "");
}

void RunNetworkCopies(HWND hwnd) {
  const HWND window = OpenDialog(DLG_NETWORK_COPIES, NetworkCopiesWindowProc, hwnd, nullptr);
  if (window != 0) {
    WinProcessDlg(window);
  }
}

// Without the prompt the user has no answer to give, and the delete goes
// ahead.
bool DeleteConfirmed(HWND hwnd) {
  if (!SettingIsOn(SET_ARE_YOU_SURE)) {
    return true;
  }
  return WinMessageBox(HWND_DESKTOP, hwnd, DELETE_TEXT, DELETE_TITLE, DLG_NAMES_PAGE,
                       MB_YESNO | MB_INFORMATION | MB_MOVEABLE) == MBID_YES;
}

void Delete(HWND hwnd, NamesPageState& state) {
  NameEntry* entry = FirstSelectedNameEntry(state.list);
  if (!DeleteConfirmed(hwnd)) {
    return;
  }
  state.listChanged = true;
  while (entry != nullptr) {
    WriteDebugLine("Deleting Record");
    NameEntry* next = NextSelectedNameEntry(state.list, entry);
    if (entry == state.picked) {
      state.picked = nullptr;
    }
    StopAwaiting(state, entry);
    RemoveNameEntry(&state.list, entry);
    entry = next;
  }
}

void Modify(HWND hwnd, NamesPageState& state) {
  if (state.picked == nullptr) {
    ShowMessage(hwnd, NOT_PICKED_TEXT, NOT_PICKED_TITLE);
    return;
  }
  const EntryFields fields = ReadFields(hwnd);
  const NameEntry* sameHost = FindEntryByHost(state.list, fields.host.c_str());
  if (sameHost != nullptr && sameHost != state.picked) {
    ShowMessage(hwnd, DUPLICATE_MODIFY_TEXT, DUPLICATE_MODIFY_TITLE);
    return;
  }
  const ConvertedHost host = ConvertHost(PageLookups(hwnd), fields.host);
  StopAwaiting(state, state.picked);
  ChangeNameEntry(&state.list, state.picked, fields.name.c_str(), host.text.c_str(),
                  fields.port.c_str());
  AwaitName(state, state.picked, fields.name, host);
  ShowFields(hwnd, "", "", "");
  state.picked = nullptr;
  state.listChanged = true;
}

void Pick(HWND hwnd, NamesPageState& state, MPARAM record) {
  NameEntry* entry = NameEntryOfRecord(state.list, static_cast<HRECORD>(LONGFROMMP(record)));
  if (entry == nullptr) {
    return;
  }
  state.picked = entry;
  const char* shown = entry->displayName.Text();
  const std::string name =
      SettingIsOn(SET_LAST_NAME_FIRST) ? ToFirstNameFirst(shown) : std::string(shown);
  ShowFields(hwnd, name, entry->host.Text(), entry->port.Text());
}

// Sort and Last name first act from the next opening; Port 6711 governs
// the next Add at once; Reverse Lookup applies at once to every reader.
void BoxClicked(HWND hwnd, NamesPageState& state, ULONG box) {
  state.clicked.insert(box);
  if (box == NAMES_PORT_6711) {
    EnablePortField(hwnd, !IsChecked(hwnd, NAMES_PORT_6711));
  } else if (box == NAMES_REVERSE_LOOKUP) {
    SetSettingValue(SET_REVERSE_LOOKUP, IsChecked(hwnd, NAMES_REVERSE_LOOKUP) ? "Yes" : "No");
  }
}

void Control(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  NamesPageState* state = States.Find(hwnd);
  if (state == nullptr) {
    return;
  }
  if (SHORT1FROMMP(mp1) == NAMES_LIST && SHORT2FROMMP(mp1) == CN_ENTER) {
    Pick(hwnd, *state, mp2);
  } else if (const ULONG box = ClickedBox(mp1)) {
    BoxClicked(hwnd, *state, box);
  }
}

void Command(HWND hwnd, MPARAM mp1) {
  NamesPageState* state = States.Find(hwnd);
  if (state == nullptr) {
    return;
  }
  switch (SHORT1FROMMP(mp1)) {
    case NAMES_ADD:
      Add(hwnd, *state);
      break;
    case NAMES_DELETE:
      Delete(hwnd, *state);
      break;
    case NAMES_MODIFY:
      Modify(hwnd, *state);
      break;
    case NAMES_NETWORK:
      RunNetworkCopies(hwnd);
      break;
    default:
      break;
  }
}

bool Close(HWND hwnd) {
  WriteDebugLine("Closing O_NAMES");
  NamesPageState* state = States.Find(hwnd);
  if (state == nullptr) {
    PageLookups(hwnd).StopAnnouncingTo(hwnd);
    return true;
  }
  // The display names were formed with the value that stands now. A close
  // tried again after a failed save keeps the value of the first try, which
  // the boxes saved then may have changed.
  if (!state->namesLastNameFirst.has_value()) {
    state->namesLastNameFirst = SettingIsOn(SET_LAST_NAME_FIRST);
  }
  SaveClickedFlags(hwnd, NAMES_FLAG_BOXES, std::size(NAMES_FLAG_BOXES), state->clicked);
  if (state->announceClicked) {
    SaveSetting(SET_ANNOUNCE, SettingValue(SET_ANNOUNCE));
  }
  const bool bookSaved =
      !state->listChanged || SaveNameList(state->list, *state->namesLastNameFirst) == PROFILE_FOUND;
  SaveNumber(SET_SPLIT_PERCENT_CONFIG, QueryNameSplitBar(state->list));
  if (!bookSaved) {
    // The entries stay in the open list, so that the user can save again,
    // and names still on their way are filled in meanwhile.
    return false;
  }
  PageLookups(hwnd).StopAnnouncingTo(hwnd);
  StopFollowingCopies(hwnd);
  state->awaited.clear();
  CloseNameList(&state->list);
  state->listOpen = false;
  return true;
}

// A page destroyed without being closed saves nothing but still gives back
// its list and heap.
void Destroy(HWND hwnd) {
  PageLookups(hwnd).StopAnnouncingTo(hwnd);
  StopFollowingCopies(hwnd);
  if (NamesPageState* state = States.Find(hwnd); state != nullptr && state->listOpen) {
    state->awaited.clear();
    CloseNameList(&state->list);
  }
  States.Forget(hwnd);
}

constexpr PageHandlers HANDLERS = {Open, Control, Command, Close, Destroy};

}  // namespace

FoundCopyAdded AddFoundCopy(HWND page, const FoundCopy& copy) {
  NamesPageState* state = States.Find(page);
  if (state == nullptr || !state->listOpen) {
    return FoundCopyAdded::NoBook;
  }
  const std::string port = IsChecked(page, NAMES_PORT_6711) ? DEFAULT_PORT : copy.port;
  // The host as found, and the name it turns into, are each a duplicate:
  // the same copy is offered again and again while it runs.
  const ConvertedHost host = ConvertHost(PageLookups(page), copy.host);
  if (FindEntryByHost(state->list, copy.host.c_str()) != nullptr ||
      FindEntryByHost(state->list, host.text.c_str()) != nullptr) {
    return FoundCopyAdded::AlreadyListed;
  }
  state->listChanged = true;
  NameEntry* added =
      InsertNameEntry(&state->list, copy.name.c_str(), host.text.c_str(), port.c_str());
  AwaitName(*state, added, copy.name, host);
  SortNameEntries(&state->list);
  if (added != nullptr) {
    SelectOnly(state->list, added);
  }
  ShowPresence(state->list, page);
  return FoundCopyAdded::Added;
}

void AnnounceClicked(HWND page) {
  if (NamesPageState* state = States.Find(page)) {
    state->announceClicked = true;
  }
}

MRESULT NamesPageProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  NamesPageState* state = States.Find(hwnd);
  if (msg == UM_LOOKUP_FINISHED) {
    if (state != nullptr && state->listOpen) {
      NameFound(PageLookups(hwnd), *state, static_cast<ULONG>(LONGFROMMP(mp1)));
    }
  }
  if (msg == UM_PRESENCE_CHANGED || msg == UM_LOOKUP_FINISHED) {
    if (state != nullptr && state->listOpen) {
      ShowPresence(state->list, hwnd);
    }
    return 0;
  }
  const MRESULT result = PageProc(HANDLERS, hwnd, msg, mp1, mp2);
  // Add and Modify change entries: their marks follow at once.
  if (msg == WM_COMMAND && (state = States.Find(hwnd)) != nullptr && state->listOpen) {
    ShowPresence(state->list, hwnd);
  }
  return result;
}
