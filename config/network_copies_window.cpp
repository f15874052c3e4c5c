// The window of copies found on the network. It browses for the program's
// service while it is open; every change the platform reports is turned
// into rows (name, host, port) by the rules of found copies, so nothing
// from the network is shown or added unchecked. The rows keep their order
// as found; a copy is one row however many interfaces it is found on.
#include "config/network_copies_window.h"

#include <map>
#include <string>
#include <vector>

#include "config/config_pages.h"
#include "config/page_support.h"
#include "dialog/default_dialog_proc.h"
#include "dialog/dialog.h"
#include "discovery/found_copy.h"
#include "platform/desktop/service_discovery.h"
#include "platform/win/controls/container.h"
#include "resources/resource_ids.h"
#include "settings/debug_log.h"
#include "settings/settings.h"
#include "transport/user_messages.h"

namespace {

// Posted to this window by the platform: what was found changed, and the
// announcement's state changed.
constexpr ULONG UM_FOUND_COPIES_CHANGED = WM_USER + 40;
constexpr ULONG UM_ANNOUNCEMENT_SHOWN = WM_USER + 41;

constexpr LONG HOST_COLUMN_WIDTH = 180;
constexpr LONG PORT_COLUMN_WIDTH = 45;
// A reason the daemon gives is shown with at most this many bytes.
constexpr std::size_t PROBLEM_LIMIT = 100;

struct Row {
  HRECORD record = 0;
  FoundCopy copy;
  HostScope scope = HostScope::Unicast;
};

// A row's values as shown: a host that is no single copy's own is marked
// with what it is, so that the user sees why Add leaves it out.
struct RowValues {
  explicit RowValues(const Row& row) : host(row.copy.host) {
    if (row.scope != HostScope::Unicast) {
      host += std::string(" (") + HostScopeMark(row.scope) + ")";
    }
    values[0] = row.copy.name.c_str();
    values[1] = host.c_str();
    values[2] = row.copy.port.c_str();
  }
  std::string host;
  PCSZ values[3] = {};
};

struct WindowState {
  HBROWSE browse = 0;
  std::vector<Row> rows;
  std::string outcome;  // What the last Add did.
  std::string status;   // The status line shown.
};

std::map<HWND, WindowState> States;

std::string KeyOf(const FoundCopy& copy) {
  return copy.host + ":" + copy.port;
}

std::string BrowseText(ServiceState state, std::size_t count, const std::string& problem) {
  switch (state) {
    case ServiceState::NoBus:
      return "No system bus: copies on the network cannot be found";
    case ServiceState::NoDaemon:
      return "No Avahi daemon on the system bus: copies on the network cannot be found";
    case ServiceState::Failed:
      return "The Avahi daemon cannot look for copies: " + PlainFoundText(problem, PROBLEM_LIMIT);
    case ServiceState::Running:
      if (count == 0) {
        return "No copies found on the network yet";
      }
      return count == 1 ? "1 copy found on the network"
                        : std::to_string(count) + " copies found on the network";
    default:
      return "Looking for copies on the network...";
  }
}

std::string AnnouncementText(ServiceState state, const std::string& nameOrProblem) {
  const std::string port = std::to_string(ListenPort.load());
  switch (state) {
    case ServiceState::Running:
      return "Announced as \"" + PlainFoundText(nameOrProblem, SERVICE_NAME_LIMIT) + "\" on port " +
             port;
    case ServiceState::Starting:
      return "Announcing on port " + port + "...";
    case ServiceState::NoBus:
      return "Not announced: no system bus";
    case ServiceState::NoDaemon:
      return "Not announced: no Avahi daemon";
    case ServiceState::Failed:
      return "Not announced: " + PlainFoundText(nameOrProblem, PROBLEM_LIMIT);
    default:
      return "Not announced";
  }
}

void ShowAnnouncement(HWND hwnd) {
  std::string nameOrProblem;
  const ServiceState state = QueryAnnouncement(&nameOrProblem);
  WinSetDlgItemText(hwnd, NETWORK_ANNOUNCED, AnnouncementText(state, nameOrProblem).c_str());
}

// The copies a browse found, one for each host and port.
std::vector<FoundCopy> CopiesOf(const std::vector<FoundService>& services) {
  std::vector<FoundCopy> copies;
  std::map<std::string, bool> seen;
  for (const FoundService& service : services) {
    const auto copy =
        FoundCopyOf({service.name, service.hostName, service.address, service.port, service.txt});
    if (copy && !seen[KeyOf(*copy)]) {
      seen[KeyOf(*copy)] = true;
      copies.push_back(*copy);
    }
  }
  return copies;
}

// Rows of copies that went are removed, rows of new copies appended, rows
// whose name changed shown anew; the selection stays on the rows it was on.
void ShowCopies(HWND list, WindowState& state, const std::vector<FoundCopy>& copies) {
  std::map<std::string, const FoundCopy*> now;
  for (const FoundCopy& copy : copies) {
    now[KeyOf(copy)] = &copy;
  }
  std::vector<Row> kept;
  std::map<std::string, bool> shown;
  for (Row& row : state.rows) {
    const auto found = now.find(KeyOf(row.copy));
    if (found == now.end()) {
      WriteDebugLineF("Gone from the network [%s] [%s] [%s]", row.copy.name.c_str(),
                      row.copy.host.c_str(), row.copy.port.c_str());
      ContainerRemoveRecord(list, row.record);
      continue;
    }
    if (found->second->name != row.copy.name) {
      row.copy = *found->second;
      ContainerSetRecordValues(list, row.record, RowValues(row).values, 3);
    }
    shown[KeyOf(row.copy)] = true;
    kept.push_back(row);
  }
  for (const FoundCopy& copy : copies) {
    if (shown[KeyOf(copy)]) {
      continue;
    }
    Row row{0, copy, ScopeOfHost(copy.host)};
    row.record = ContainerInsertRecord(list, "", 0, RowValues(row).values, 3, nullptr);
    if (row.record != 0) {
      WriteDebugLineF("Found on the network [%s] [%s] [%s]", copy.name.c_str(), copy.host.c_str(),
                      copy.port.c_str());
      kept.push_back(row);
    }
  }
  state.rows = std::move(kept);
  // The first copy is ready to be added, as the first name of a list is.
  if (!state.rows.empty() && ContainerFirstSelected(list) == 0) {
    ContainerSelectRecord(list, state.rows.front().record, 1);
  }
}

void ShowStatus(HWND hwnd, WindowState& state, ServiceState browse, const std::string& problem) {
  std::string text = BrowseText(browse, state.rows.size(), problem);
  // What Add did goes on a line of its own; the debug log keeps one line.
  std::string line = text;
  if (!state.outcome.empty()) {
    text += "\n" + state.outcome;
    line += "; " + state.outcome;
  }
  if (text != state.status) {
    state.status = text;
    WinSetDlgItemText(hwnd, NETWORK_STATUS, text.c_str());
    WriteDebugLineF("Copies on the network: %s", line.c_str());
  }
}

void Refresh(HWND hwnd) {
  const auto found = States.find(hwnd);
  if (found == States.end()) {
    return;
  }
  WindowState& state = found->second;
  std::vector<FoundService> services;
  std::string problem;
  const ServiceState browse = QueryServiceBrowse(state.browse, &services, &problem);
  ShowCopies(WinWindowFromID(hwnd, NETWORK_LIST), state, CopiesOf(services));
  ShowStatus(hwnd, state, browse, problem);
}

void Open(HWND hwnd) {
  WindowState& state = States[hwnd];
  const HWND list = WinWindowFromID(hwnd, NETWORK_LIST);
  const ContainerColumn columns[] = {
      {"Name", 0, false, false},
      {"Host", HOST_COLUMN_WIDTH, false, false},
      {"Port", PORT_COLUMN_WIDTH, false, false},
  };
  ContainerInsertColumns(list, columns, 3);
  ContainerSetView(list, ContainerView::Details);
  WinSendDlgItemMsg(hwnd, NETWORK_ANNOUNCE, BM_SETCHECK,
                    MPFROMSHORT(SettingIsOff(SET_ANNOUNCE) ? 0 : 1), MPVOID);
  WatchAnnouncement(hwnd, UM_ANNOUNCEMENT_SHOWN);
  ShowAnnouncement(hwnd);
  state.browse = StartServiceBrowse(hwnd, UM_FOUND_COPIES_CHANGED, JOTNET_SERVICE_TYPE);
  Refresh(hwnd);
}

// What one Add did with the selected rows.
struct AddOutcome {
  std::vector<const Row*> added;
  std::vector<const Row*> listed;      // Their host is in the book already.
  std::vector<const Row*> notOwnHost;  // Loopback, unspecified, broadcast, multicast.
};

std::string Called(const Row& row) {
  return row.copy.name.empty() ? row.copy.host : row.copy.name;
}

// The outcome in a few words: the copy named when there is one of a kind,
// counted when there are more.
std::string OutcomeText(const AddOutcome& outcome) {
  if (outcome.added.empty() && outcome.listed.empty() && outcome.notOwnHost.empty()) {
    return "Nothing added: select the copies to add first.";
  }
  std::string text = "Nothing added.";
  if (outcome.added.size() == 1) {
    text = "Added " + Called(*outcome.added[0]) + " to the address book.";
  } else if (!outcome.added.empty()) {
    text = "Added " + std::to_string(outcome.added.size()) + " copies to the address book.";
  }
  if (outcome.listed.size() == 1) {
    text += " Left out " + Called(*outcome.listed[0]) + ": in the address book already.";
  } else if (!outcome.listed.empty()) {
    text += " Left out " + std::to_string(outcome.listed.size()) + " in the address book already.";
  }
  if (outcome.notOwnHost.size() == 1) {
    const Row& row = *outcome.notOwnHost[0];
    const std::string mark = HostScopeMark(row.scope);
    text += " Left out " + Called(row) + ": " + row.copy.host +
            (mark.front() == 'u' ? " is an " : " is a ") + mark +
            " address, not the host of one copy.";
  } else if (!outcome.notOwnHost.empty()) {
    text += " Left out " + std::to_string(outcome.notOwnHost.size()) +
            " marked copies: their addresses are not the host of one copy.";
  }
  return text;
}

// Each selected copy at a host of its own goes into the owner's address
// book by the rules of Add; the status line says what came of it.
void Add(HWND hwnd) {
  const auto found = States.find(hwnd);
  if (found == States.end()) {
    return;
  }
  WindowState& state = found->second;
  const HWND list = WinWindowFromID(hwnd, NETWORK_LIST);
  const HWND page = WinQueryWindow(hwnd, QW_OWNER);
  AddOutcome outcome;
  for (const Row& row : state.rows) {
    if (!ContainerIsRecordSelected(list, row.record)) {
      continue;
    }
    if (row.scope != HostScope::Unicast) {
      WriteDebugLineF("Not added from the network [%s] [%s]: %s address", row.copy.name.c_str(),
                      row.copy.host.c_str(), HostScopeMark(row.scope));
      outcome.notOwnHost.push_back(&row);
      continue;
    }
    switch (AddFoundCopy(page, row.copy)) {
      case FoundCopyAdded::Added:
        outcome.added.push_back(&row);
        break;
      case FoundCopyAdded::AlreadyListed:
        outcome.listed.push_back(&row);
        break;
      default:
        break;
    }
  }
  state.outcome = OutcomeText(outcome);
  Refresh(hwnd);
}

// The setting acts at once: the main window announces or withdraws, and
// the page saves the setting when it closes.
void SwitchAnnouncement(HWND hwnd) {
  SetSettingValue(SET_ANNOUNCE, IsChecked(hwnd, NETWORK_ANNOUNCE) ? "Yes" : "No");
  AnnounceClicked(WinQueryWindow(hwnd, QW_OWNER));
  WinPostMsg(MainWindowHandle.load(), UM_ANNOUNCEMENT_CHANGED, MPVOID, MPVOID);
}

void Stop(HWND hwnd) {
  const auto found = States.find(hwnd);
  if (found == States.end()) {
    return;
  }
  StopServiceBrowse(found->second.browse);
  WatchAnnouncement(0, 0);
  States.erase(found);
}

}  // namespace

MRESULT NetworkCopiesWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      DefaultDialogProc(hwnd, msg, mp1, mp2);
      Open(hwnd);
      return 0;
    case UM_FOUND_COPIES_CHANGED:
      Refresh(hwnd);
      return 0;
    case UM_ANNOUNCEMENT_SHOWN:
      ShowAnnouncement(hwnd);
      return 0;
    case WM_CONTROL:
      if (SHORT1FROMMP(mp1) == NETWORK_ANNOUNCE && SHORT2FROMMP(mp1) == BN_CLICKED) {
        SwitchAnnouncement(hwnd);
      }
      // Enter on the list (or a double click) adds what is selected, as
      // the default button Add does from anywhere else in the window.
      if (SHORT1FROMMP(mp1) == NETWORK_LIST && SHORT2FROMMP(mp1) == CN_ENTER) {
        Add(hwnd);
      }
      return 0;
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case NETWORK_ADD:
          Add(hwnd);
          break;
        case NETWORK_CLOSE:
        case DID_CANCEL:
          WinPostMsg(hwnd, WM_CLOSE, MPVOID, MPVOID);
          break;
        default:
          break;
      }
      return 0;
    case WM_CLOSE:
      Stop(hwnd);
      return DefaultDialogProc(hwnd, msg, mp1, mp2);
    case WM_DESTROY:
      Stop(hwnd);
      return DefaultDialogProc(hwnd, msg, mp1, mp2);
    default:
      return DefaultDialogProc(hwnd, msg, mp1, mp2);
  }
}
