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

constexpr LONG HOST_COLUMN_WIDTH = 110;
constexpr LONG PORT_COLUMN_WIDTH = 50;
// A reason the daemon gives is shown with at most this many bytes.
constexpr std::size_t PROBLEM_LIMIT = 100;

struct Row {
  HRECORD record = 0;
  FoundCopy copy;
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
      const PCSZ values[] = {row.copy.name.c_str(), row.copy.host.c_str(), row.copy.port.c_str()};
      ContainerSetRecordValues(list, row.record, values, 3);
    }
    shown[KeyOf(row.copy)] = true;
    kept.push_back(row);
  }
  for (const FoundCopy& copy : copies) {
    if (shown[KeyOf(copy)]) {
      continue;
    }
    const PCSZ values[] = {copy.name.c_str(), copy.host.c_str(), copy.port.c_str()};
    const HRECORD record = ContainerInsertRecord(list, "", 0, values, 3, nullptr);
    if (record != 0) {
      WriteDebugLineF("Found on the network [%s] [%s] [%s]", copy.name.c_str(), copy.host.c_str(),
                      copy.port.c_str());
      kept.push_back({record, copy});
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
  if (!state.outcome.empty()) {
    text += "; " + state.outcome;
  }
  if (text != state.status) {
    state.status = text;
    WinSetDlgItemText(hwnd, NETWORK_STATUS, text.c_str());
    WriteDebugLineF("Copies on the network: %s", text.c_str());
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

// Each selected copy goes into the owner's address book by the rules of
// Add; the status line says what came of it.
void Add(HWND hwnd) {
  const auto found = States.find(hwnd);
  if (found == States.end()) {
    return;
  }
  WindowState& state = found->second;
  const HWND list = WinWindowFromID(hwnd, NETWORK_LIST);
  const HWND page = WinQueryWindow(hwnd, QW_OWNER);
  int added = 0;
  int listed = 0;
  for (const Row& row : state.rows) {
    if (!ContainerIsRecordSelected(list, row.record)) {
      continue;
    }
    const FoundCopyAdded outcome = AddFoundCopy(page, row.copy);
    added += outcome == FoundCopyAdded::Added ? 1 : 0;
    listed += outcome == FoundCopyAdded::AlreadyListed ? 1 : 0;
  }
  state.outcome = std::to_string(added) + " added to the address book";
  if (listed > 0) {
    state.outcome += ", " + std::to_string(listed) + " in it already";
  }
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
