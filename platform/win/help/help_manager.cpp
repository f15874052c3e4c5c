// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Help instances, their association with windows, and F1.
#include "platform/win/help/help_manager.h"

#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "platform/win/accessibility.h"
#include "platform/win/help/help_library.h"
#include "platform/win/help/help_viewer.h"

namespace {

// Help handles start far above any window handle the window table gives out.
constexpr HWND kFirstHelpHandle = 0x7E000001;
constexpr std::size_t kFirstSweep = 64;

// A bound on the walk from a control up to its window, so that a broken
// parent chain cannot hold F1 in a loop.
constexpr int kLongestParentChain = 64;

constexpr const char* kMissingPanelTitle = "Help";
constexpr const char* kMissingPanelText = "No help is available for this item.";

struct HelpInstance {
  const HelpTable* table = nullptr;
  HelpLibrary library;
  std::string title;
  std::unique_ptr<HelpViewer> viewer;  // Made when the first panel is shown.
};

struct HelpManagerState {
  std::map<HWND, std::unique_ptr<HelpInstance>> instances;
  std::map<HWND, HWND> associations;  // Window to help instance.
  // The associations of destroyed windows are swept out once there are
  // this many in all, so that associating a window costs the same however
  // many are open.
  std::size_t sweepAt = kFirstSweep;
  HWND nextHandle = kFirstHelpHandle;
};

// The state outlives static destruction on purpose: viewers are widgets and
// must not be deleted after the application object is gone.
HelpManagerState& State() {
  static auto* state = new HelpManagerState;
  return *state;
}

HelpInstance* FindInstance(HWND handle) {
  auto& instances = State().instances;
  const auto found = instances.find(handle);
  return found == instances.end() ? nullptr : found->second.get();
}

// A relative library name is looked for in the program's own directory, so
// the help found does not depend on where the program was started from.
std::string LibraryPath(const char* name) {
  const QString path = QString::fromLocal8Bit(name);
  if (QDir::isAbsolutePath(path) || QCoreApplication::instance() == nullptr) {
    return name;
  }
  return QDir(QCoreApplication::applicationDirPath()).filePath(path).toLocal8Bit().toStdString();
}

HWND FailHelpInstance(HELPINIT* init, ULONG reason) {
  init->ulReturnCode = reason;
  return 0;
}

// The associated window nearest to start, walking up the parents, and the
// child of that window on the way (0 when start is the window itself).
HWND FindAssociatedWindow(HWND start, HWND* child) {
  const auto& associations = State().associations;
  HWND previous = 0;
  HWND window = start;
  for (int step = 0; step < kLongestParentChain && window != 0 && window != HWND_DESKTOP; ++step) {
    if (associations.contains(window) && WinIsWindow(0, window)) {
      *child = previous;
      return window;
    }
    previous = window;
    window = WinQueryWindow(window, QW_PARENT);
  }
  return 0;
}

void ShowPanel(HelpInstance& instance, ULONG id) {
  if (!instance.viewer) {
    instance.viewer = std::make_unique<HelpViewer>(instance.title);
  }
  if (const HelpPanel* panel = instance.library.FindPanel(id)) {
    instance.viewer->ShowPanel(id, panel->title, panel->text);
  } else {
    instance.viewer->ShowPanel(id, kMissingPanelTitle, kMissingPanelText);
  }
}

// A panel's opening, as a description that a screen reader reads after a
// name: its first sentence, which is all a listener wants to hear before
// going on (F1 reads the whole panel).
QString Summary(const HelpInstance& instance, ULONG panel) {
  const HelpPanel* found = instance.library.FindPanel(panel);
  if (found == nullptr)
    return QString();
  const std::string& text = found->text;
  const std::string paragraph = text.substr(0, text.find('\n'));
  const std::size_t end = paragraph.find(". ");
  return QString::fromUtf8(paragraph.substr(0, end == std::string::npos ? end : end + 1));
}

// The window and the controls of its help subtable are described by their
// panels.
void DescribeFromHelp(HWND window, const HelpInstance& instance) {
  const ULONG windowId = WinQueryWindowUShort(window, QWS_ID);
  for (int i = 0; i < instance.table->entryCount; ++i) {
    const HelpTableEntry& entry = instance.table->entries[i];
    if (entry.windowId != windowId)
      continue;
    DescribeWindow(window, Summary(instance, entry.extendedPanel));
    for (int k = 0; k < entry.subtableCount; ++k) {
      if (const HWND control = WinWindowFromID(window, entry.subtable[k].controlId))
        DescribeWindow(control, Summary(instance, entry.subtable[k].panel));
    }
    return;
  }
}

}  // namespace

ULONG HelpPanelFor(const HelpTable& table, ULONG windowId, ULONG controlId) {
  for (int i = 0; i < table.entryCount; ++i) {
    const HelpTableEntry& entry = table.entries[i];
    if (entry.windowId != windowId) {
      continue;
    }
    for (int k = 0; controlId != 0 && k < entry.subtableCount; ++k) {
      if (entry.subtable[k].controlId == controlId) {
        return entry.subtable[k].panel;
      }
    }
    return entry.extendedPanel;
  }
  return 0;
}

void ShowHelpForWindow(HWND dialog, HWND focus) {
  HWND child = 0;
  HWND window = FindAssociatedWindow(focus != 0 ? focus : dialog, &child);
  if (window == 0 && focus != 0) {
    window = FindAssociatedWindow(dialog, &child);
  }
  if (window == 0) {
    return;
  }
  HelpInstance* instance = FindInstance(State().associations.at(window));
  if (instance == nullptr) {
    return;
  }
  const ULONG windowId = WinQueryWindowUShort(window, QWS_ID);
  const ULONG controlId = child != 0 ? WinQueryWindowUShort(child, QWS_ID) : 0;
  const ULONG panel = HelpPanelFor(*instance->table, windowId, controlId);
  if (panel != 0) {
    ShowPanel(*instance, panel);
  }
}

ULONG QueryShownHelpPanel(HWND helpInstance) {
  const HelpInstance* instance = FindInstance(helpInstance);
  return instance != nullptr && instance->viewer ? instance->viewer->ShownPanel() : 0;
}

HWND QueryAssociatedHelpInstance(HWND hwnd) {
  const auto& associations = State().associations;
  const auto found = associations.find(hwnd);
  return found == associations.end() ? 0 : found->second;
}

HWND WinCreateHelpInstance(HAB, HELPINIT* init) {
  if (init == nullptr) {
    return 0;
  }
  if (init->cb < sizeof(HELPINIT)) {
    return FailHelpInstance(init, HELP_ERROR_BAD_INIT);
  }
  init->ulReturnCode = 0;
  const ResourceSet* resources = WinQueryResources();
  const HelpTable* table = resources != nullptr && resources->findHelpTable != nullptr
                               ? resources->findHelpTable(init->helpTableId)
                               : nullptr;
  if (table == nullptr) {
    return FailHelpInstance(init, HELP_ERROR_NO_TABLE);
  }
  if (init->helpLibraryName == nullptr || init->helpLibraryName[0] == '\0') {
    return FailHelpInstance(init, HELP_ERROR_NO_LIBRARY);
  }
  auto instance = std::make_unique<HelpInstance>();
  const std::string path = LibraryPath(init->helpLibraryName);
  const HelpLibraryProblem problem = instance->library.Load(path);
  if (problem.error == HelpLibraryError::kNotFound) {
    return FailHelpInstance(init, HELP_ERROR_LIBRARY_MISSING);
  }
  if (!problem.ok()) {
    qWarning("Help library %s is broken at line %d", path.c_str(), problem.line);
    return FailHelpInstance(init, HELP_ERROR_LIBRARY_BROKEN);
  }
  instance->table = table;
  instance->title = init->helpWindowTitle != nullptr ? init->helpWindowTitle : "";
  HelpManagerState& state = State();
  const HWND handle = state.nextHandle++;
  state.instances.emplace(handle, std::move(instance));
  WinSetHelpRequestHandler(&ShowHelpForWindow);
  return handle;
}

BOOL WinAssociateHelpInstance(HWND helpInstance, HWND hwnd) {
  if (hwnd == 0) {
    return 0;
  }
  auto& associations = State().associations;
  if (helpInstance == 0) {
    // Detaching also happens while a window is being destroyed, when its
    // handle may already be dead, so it asks nothing of the window.
    associations.erase(hwnd);
    return 1;
  }
  if (FindInstance(helpInstance) == nullptr || !WinIsWindow(0, hwnd)) {
    return 0;
  }
  // Windows destroyed without detaching would otherwise pile up over a long
  // run; window handles are never reused, so theirs can go.
  if (associations.size() >= State().sweepAt) {
    std::erase_if(associations,
                  [](const auto& association) { return !WinIsWindow(0, association.first); });
    State().sweepAt = std::max(kFirstSweep, 2 * associations.size());
  }
  associations[hwnd] = helpInstance;
  DescribeFromHelp(hwnd, *FindInstance(helpInstance));
  return 1;
}

BOOL WinDestroyHelpInstance(HWND helpInstance) {
  HelpManagerState& state = State();
  const auto found = state.instances.find(helpInstance);
  if (found == state.instances.end()) {
    return 0;
  }
  std::erase_if(state.associations, [helpInstance](const auto& association) {
    return association.second == helpInstance;
  });
  if (QCoreApplication::instance() == nullptr) {
    // Without the application object a widget can no longer be deleted.
    (void)found->second->viewer.release();
  }
  state.instances.erase(found);
  if (state.instances.empty()) {
    WinSetHelpRequestHandler(nullptr);
  }
  return 1;
}
