#include "config/config_window.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string>

#include "config/config_pages.h"
#include "config/page_support.h"
#include "dialog/default_dialog_proc.h"
#include "dialog/dialog.h"
#include "platform/win/controls/container.h"
#include "platform/win/controls/notebook.h"
#include "resources/resource_ids.h"
#include "settings/debug_log.h"
#include "settings/startup_values.h"
#include "settings/write_failures.h"

namespace {

struct ConfigPage {
  const char* iconText;  // Its first letter alone chooses the page.
  ULONG iconId;
  ULONG templateId;
  PFNWP procedure;
};

// In page order; the page list and the notebook hold them in this order.
constexpr ConfigPage CONFIG_PAGE_TABLE[] = {
    {"User", PTR_PAGE_USER, DLG_USER_PAGE, UserPageProc},
    {"Debug", PTR_PAGE_DEBUG, DLG_DEBUG_PAGE, DebugPageProc},
    {"Setup", PTR_PAGE_SETUP, DLG_SETUP_PAGE, SetupPageProc},
    {"Names", PTR_PAGE_NAMES, DLG_NAMES_PAGE, NamesPageProc},
    {"Auto\nReply", PTR_PAGE_AUTOREPLY, DLG_AUTOREPLY_PAGE, AutoReplyPageProc},
    {"Threads", PTR_PAGE_THREADS, DLG_THREADS_PAGE, ThreadsPageProc},
};
constexpr std::size_t PAGE_COUNT = std::size(CONFIG_PAGE_TABLE);

struct ConfigWindowState {
  // The notebook's page id at each position; 0 where no page was inserted.
  std::array<ULONG, PAGE_COUNT> ConfigPages{};
  bool closing = false;
  // The question after a failed save is open: a close meanwhile waits for
  // its answer.
  bool asking = false;
};

constexpr const char* NOT_SAVED_TITLE = "Jotnet/2: not saved";

PageStates<ConfigWindowState> States;

HWND PageList(HWND hwnd) {
  return WinWindowFromID(hwnd, CONFIG_PAGE_LIST);
}

HWND Notebook(HWND hwnd) {
  return WinWindowFromID(hwnd, CONFIG_NOTEBOOK);
}

void FillPageList(HWND hwnd) {
  const HWND list = PageList(hwnd);
  ContainerSetView(list, ContainerView::Icon);
  for (const ConfigPage& page : CONFIG_PAGE_TABLE) {
    const HPOINTER icon = WinLoadPointer(HWND_DESKTOP, NULLHANDLE, page.iconId);
    ContainerInsertRecord(list, page.iconText, icon, nullptr, 0, nullptr);
  }
}

// Moves a page dialog into the notebook page pageId.
void AttachPage(HWND hwnd, HWND page, ULONG pageId) {
  const HWND notebook = Notebook(hwnd);
  WinSetOwner(page, notebook);
  WinSetParent(page, notebook, 0);
  WinSendMsg(notebook, BKM_SETPAGEWINDOWHWND, MPFROMLONG(pageId), MPFROMHWND(page));
}

// Creates the page dialog and moves it into a new last page of the
// notebook; returns the page id, 0 when the notebook took no page.
ULONG InsertPage(HWND hwnd, const ConfigPage& entry) {
  const HWND notebook = Notebook(hwnd);
  const HWND page = OpenDialog(entry.templateId, entry.procedure, hwnd,
                               NewWindowRecord(WindowTransport(hwnd)), DialogForm::Page);
  const auto pageId =
      static_cast<ULONG>(WinSendMsg(notebook, BKM_INSERTPAGE, MPVOID,
                                    MPFROM2SHORT(BKA_AUTOPAGESIZE | BKA_STATUSTEXTON, BKA_LAST)));
  if (pageId == 0) {
    // A page that is in no notebook page could never be closed, so it
    // goes now, before the user could change anything on it.
    WinDestroyWindow(page);
    return 0;
  }
  AttachPage(hwnd, page, pageId);
  return pageId;
}

HWND PageWindow(HWND hwnd, ULONG pageId) {
  return static_cast<HWND>(
      WinSendMsg(Notebook(hwnd), BKM_QUERYPAGEWINDOWHWND, MPFROMLONG(pageId), MPVOID));
}

// Gives one page-list entry the selected state, and only that one: the
// list allows a single selection.
void SelectListEntry(HWND hwnd, std::size_t position) {
  const HWND list = PageList(hwnd);
  HRECORD wanted = ContainerFirstRecord(list);
  for (std::size_t i = 0; i < position && wanted != 0; ++i) {
    wanted = ContainerNextRecord(list, wanted);
  }
  for (HRECORD record = ContainerFirstSelected(list); record != 0;) {
    const HRECORD next = ContainerNextSelected(list, record);
    if (record != wanted) {
      ContainerSelectRecord(list, record, 0);
    }
    record = next;
  }
  if (wanted != 0) {
    ContainerSelectRecord(list, wanted, 1);
  }
}

void Open(HWND hwnd) {
  ConfigWindowState& state = States.Start(hwnd);
  FillPageList(hwnd);
  for (std::size_t position = 0; position < PAGE_COUNT; ++position) {
    state.ConfigPages[position] = InsertPage(hwnd, CONFIG_PAGE_TABLE[position]);
    if (position == 0) {
      WriteDebugLine("Setting Notebook Pages");
    }
  }
  // The notebook shows its first page; its icon shows as chosen.
  SelectListEntry(hwnd, 0);
}

// The position of the page whose icon text begins with letter; the User
// page for a letter no page begins with.
std::size_t PositionOfLetter(char letter) {
  for (std::size_t position = 0; position < PAGE_COUNT; ++position) {
    if (CONFIG_PAGE_TABLE[position].iconText[0] == letter) {
      return position;
    }
  }
  return 0;
}

void ChoosePage(HWND hwnd) {
  const ConfigWindowState* state = States.Find(hwnd);
  const HWND list = PageList(hwnd);
  const HRECORD chosen = ContainerFirstSelected(list);
  if (state == nullptr || chosen == 0) {
    return;
  }
  char text[32] = {};
  ContainerQueryRecordText(list, chosen, -1, sizeof text, text);
  const ULONG pageId = state->ConfigPages[PositionOfLetter(text[0])];
  WinSendMsg(Notebook(hwnd), BKM_TURNTOPAGE, MPFROMLONG(pageId), MPVOID);
}

void FollowTurn(HWND hwnd, MPARAM mp2) {
  const ConfigWindowState* state = States.Find(hwnd);
  const auto* turn = static_cast<const PAGESELECTNOTIFY*>(PVOIDFROMMP(mp2));
  if (state == nullptr || state->closing || turn == nullptr) {
    return;
  }
  const auto& pages = state->ConfigPages;
  const auto found = std::find(pages.begin(), pages.end(), turn->ulPageIdNew);
  SelectListEntry(hwnd, found == pages.end() ? 0 : static_cast<std::size_t>(found - pages.begin()));
}

void Control(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  const USHORT control = SHORT1FROMMP(mp1);
  const USHORT code = SHORT2FROMMP(mp1);
  if (control == CONFIG_PAGE_LIST && code == CN_EMPHASIS) {
    ChoosePage(hwnd);
  } else if (control == CONFIG_NOTEBOOK && code == BKN_PAGESELECTED) {
    FollowTurn(hwnd, mp2);
  }
}

// Every page saves what changed on it as it closes, in notebook order.
void ClosePages(HWND hwnd) {
  const HWND notebook = Notebook(hwnd);
  auto pageId =
      static_cast<ULONG>(WinSendMsg(notebook, BKM_QUERYPAGEID, MPVOID, MPFROM2SHORT(BKA_FIRST, 0)));
  while (true) {
    WriteDebugLineF("ulPageId = %d", static_cast<int>(pageId));
    if (pageId == 0) {
      break;
    }
    const auto page =
        static_cast<HWND>(WinSendMsg(notebook, BKM_QUERYPAGEWINDOWHWND, MPFROMLONG(pageId), 0));
    if (page != 0) {
      WinSendMsg(page, WM_CLOSE, MPVOID, MPVOID);
    }
    pageId = static_cast<ULONG>(
        WinSendMsg(notebook, BKM_QUERYPAGEID, MPFROMLONG(pageId), MPFROM2SHORT(BKA_NEXT, 0)));
  }
}

void EmptyPageList(HWND hwnd) {
  const HWND list = PageList(hwnd);
  int count = 0;
  for (HRECORD record = ContainerFirstRecord(list); record != 0;
       record = ContainerNextRecord(list, record)) {
    WinDestroyPointer(ContainerRecordIcon(list, record));
    ++count;
  }
  WriteDebugLineF("Deleting (%d) records from options container", count);
  if (count != 0) {
    ContainerRemoveAll(list);
  }
}

// Done closes the window once the user has a name: without one, the User
// page comes to the top and says so under its name field.
void Done(HWND hwnd) {
  const ConfigWindowState* state = States.Find(hwnd);
  const ULONG userPage = state != nullptr ? state->ConfigPages[0] : 0;
  const auto page = static_cast<HWND>(
      WinSendMsg(Notebook(hwnd), BKM_QUERYPAGEWINDOWHWND, MPFROMLONG(userPage), MPVOID));
  if (userPage != 0 && page != 0 && UserPageWantsName(page)) {
    WinSendMsg(Notebook(hwnd), BKM_TURNTOPAGE, MPFROMLONG(userPage), MPVOID);
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(page, USER_NAME));
    return;
  }
  WinPostMsg(hwnd, WM_CLOSE, MPVOID, MPVOID);
}

// The first page that a close left open (its changes not saved), or 0.
ULONG KeptPage(HWND hwnd, const ConfigWindowState& state) {
  for (const ULONG pageId : state.ConfigPages) {
    if (pageId != 0 && PageWindow(hwnd, pageId) != 0) {
      return pageId;
    }
  }
  return 0;
}

// Makes the pages a close has destroyed anew, as they open, around the page
// that was kept. Their changes are in the settings' copies already, so
// they show them.
void ReopenClosedPages(HWND hwnd, const ConfigWindowState& state) {
  for (std::size_t position = 0; position < PAGE_COUNT; ++position) {
    const ULONG pageId = state.ConfigPages[position];
    if (pageId == 0 || PageWindow(hwnd, pageId) != 0) {
      continue;
    }
    const ConfigPage& entry = CONFIG_PAGE_TABLE[position];
    const HWND page = OpenDialog(entry.templateId, entry.procedure, hwnd,
                                 NewWindowRecord(WindowTransport(hwnd)), DialogForm::Page);
    AttachPage(hwnd, page, pageId);
  }
}

// Told once the window is gone, over the window it was opened from: its
// pages are gone already, so it could not be shown whole behind the box.
void TellSettingsNotSaved(HWND hwnd) {
  const std::string text = "Your settings could not be saved in " + ProfilePath() +
                           ". Your changes hold only until Jotnet/2 ends.\n\n" +
                           "Check that the profile file can be written.";
  WinMessageBox(HWND_DESKTOP, hwnd, text.c_str(), NOT_SAVED_TITLE, DLG_CONFIG,
                MB_OK | MB_WARNING | MB_MOVEABLE);
}

// Whether the user keeps the window open, with the address book that could
// not be saved, to try again.
bool KeepForAnotherTry(HWND hwnd, bool settingsToo) {
  const std::string what = settingsToo ? "Your settings and the address book" : "The address book";
  const std::string text = what + " could not be saved in " + ProfilePath() +
                           ". Check that the profile file can be written.\n\n" +
                           "Keep this window open, with its names, to try again? " +
                           "No closes it without saving them.";
  return WinMessageBox(HWND_DESKTOP, hwnd, text.c_str(), NOT_SAVED_TITLE, DLG_CONFIG,
                       MB_YESNO | MB_WARNING | MB_MOVEABLE) != MBID_NO;
}

enum class CloseOutcome { StaysOpen, Goes, GoesWithSettingsLost };

// Every page saves what changed on it and goes. A page whose changes could
// not be saved (the address book) stays: the window then stays open too,
// whole again, unless the user gives the changes up. What could not be
// saved is told over the window, or once it is gone.
CloseOutcome Close(HWND hwnd) {
  ConfigWindowState* state = States.Find(hwnd);
  if (state != nullptr && state->asking) {
    return CloseOutcome::StaysOpen;
  }
  if (state != nullptr) {
    state->closing = true;
  }
  WinShowWindow(Notebook(hwnd), 0);
  const unsigned long settingsFailures = FailedWriteCount(WrittenFile::Settings);
  ClosePages(hwnd);
  const bool settingsLost = FailedWriteCount(WrittenFile::Settings) != settingsFailures;
  const ULONG kept = state != nullptr ? KeptPage(hwnd, *state) : 0;
  if (kept == 0) {
    EmptyPageList(hwnd);
    return settingsLost ? CloseOutcome::GoesWithSettingsLost : CloseOutcome::Goes;
  }
  ReopenClosedPages(hwnd, *state);
  state->closing = false;
  WinShowWindow(Notebook(hwnd), 1);
  WinSendMsg(Notebook(hwnd), BKM_TURNTOPAGE, MPFROMLONG(kept), MPVOID);
  state->asking = true;
  const bool keep = KeepForAnotherTry(hwnd, settingsLost);
  // The window may have gone while the box was open.
  state = States.Find(hwnd);
  if (state == nullptr) {
    return CloseOutcome::StaysOpen;
  }
  state->asking = false;
  if (keep) {
    return CloseOutcome::StaysOpen;
  }
  state->closing = true;
  WinShowWindow(Notebook(hwnd), 0);
  // Destroyed without a close, the page saves nothing.
  WinDestroyWindow(PageWindow(hwnd, kept));
  EmptyPageList(hwnd);
  return CloseOutcome::Goes;
}

}  // namespace

MRESULT ConfigWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      DefaultDialogProc(hwnd, msg, mp1, mp2);
      Open(hwnd);
      return 0;
    case WM_CONTROL:
      Control(hwnd, mp1, mp2);
      return 0;
    case WM_COMMAND:
      // Done is the only way out by command, so Escape leaves the window
      // open.
      if (SHORT1FROMMP(mp1) == CONFIG_DONE) {
        Done(hwnd);
      }
      return 0;
    case WM_MINMAXFRAME:
      ShowUnlessMinimized(hwnd, CONFIG_DONE, mp2);
      ShowUnlessMinimized(hwnd, CONFIG_PAGE_LIST, mp2);
      return 0;
    case WM_CLOSE: {
      const CloseOutcome outcome = Close(hwnd);
      if (outcome == CloseOutcome::StaysOpen) {
        return 0;
      }
      const HWND owner = WinQueryWindow(hwnd, QW_OWNER);
      const MRESULT result = DefaultDialogProc(hwnd, msg, mp1, mp2);
      if (outcome == CloseOutcome::GoesWithSettingsLost) {
        TellSettingsNotSaved(owner);
      }
      return result;
    }
    case WM_DESTROY:
      States.Forget(hwnd);
      return DefaultDialogProc(hwnd, msg, mp1, mp2);
    default:
      return DefaultDialogProc(hwnd, msg, mp1, mp2);
  }
}
