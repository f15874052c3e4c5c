// Where the program's controls lie in its windows on this display: the
// windows a user works in are opened here, with the program's own layer
// and, where the procedure places controls (the configuration notebook's
// pages, the Send Note window's list), with the program's own procedures;
// then every control's rectangle in its window's client area is printed.
// The user tests click at these places in the real program's windows,
// which the same layer draws with the same fonts on the same screen.
//
//   jotnet_layout_probe
//
// One line per rectangle: window template, page template (0 when none),
// control id (0 for the client area itself), row (-1 when none), then x, y,
// width and height in pixels from the client area's top left corner.
// Needs DISPLAY; exit status 0 when every window could be measured.
#include <QAbstractItemView>
#include <QWidget>
#include <cstdio>
#include <vector>

#include "config/config_window.h"
#include "dialog/dialog.h"
#include "platform/win/pmwin.h"
#include "platform/win/test_seams.h"
#include "resources/program_resources.h"
#include "resources/resource_ids.h"
#include "settings/profile.h"
#include "settings/settings.h"
#include "settings/startup_values.h"
#include "tests/support/temp_dir.h"
#include "transport/transport_object.h"
#include "windows/send_note_window.h"

namespace {

constexpr int SETTLE_MS = 300;

void Settle() {
  WinPumpUntil([](void*) { return false; }, nullptr, SETTLE_MS);
}

void Print(ULONG window, ULONG page, ULONG control, int row, const QWidget* widget,
           const QRect& local) {
  const QPoint at = widget->mapTo(widget->window(), local.topLeft());
  std::printf("%lu %lu %lu %d %d %d %d %d\n", static_cast<unsigned long>(window),
              static_cast<unsigned long>(page), static_cast<unsigned long>(control), row, at.x(),
              at.y(), local.width(), local.height());
}

// The client area and every control of a template shown in dialog.
void PrintControls(ULONG window, ULONG page, HWND dialog, ULONG templateId) {
  const DialogTemplate* dialogTemplate = WinQueryResources()->findDialog(templateId);
  if (page == 0) {
    const QWidget* client = WinQueryWidget(dialog)->window();
    Print(window, 0, 0, -1, client, client->rect());
  }
  for (int i = 0; i < dialogTemplate->controlCount; ++i) {
    const ULONG id = dialogTemplate->controls[i].id;
    const QWidget* control = WinQueryWidget(WinWindowFromID(dialog, id));
    if (control != nullptr) {
      Print(window, page, id, -1, control, control->rect());
    }
  }
}

// What a row shows in a view: the cells of its columns that are shown.
QRect RowRect(const QAbstractItemView* view, int row) {
  QRect shown;
  for (int column = 0; column < view->model()->columnCount(); ++column) {
    const QRect cell = view->visualRect(view->model()->index(row, column));
    if (!cell.isEmpty()) {
      shown = shown.united(cell);
    }
  }
  return shown.intersected(view->viewport()->rect());
}

// The rows a list control shows (the page icons, the address book), as
// the first of its views that shows them.
void PrintRows(ULONG window, ULONG page, HWND dialog, ULONG listId) {
  const QWidget* list = WinQueryWidget(WinWindowFromID(dialog, listId));
  if (list == nullptr) {
    return;
  }
  for (const QAbstractItemView* view : list->findChildren<QAbstractItemView*>()) {
    if (!view->isVisible() || view->model() == nullptr || view->model()->rowCount() == 0 ||
        RowRect(view, 0).isEmpty()) {
      continue;
    }
    for (int row = 0; row < view->model()->rowCount(); ++row) {
      // A row scrolled out of sight has no place to click.
      const QRect shown = RowRect(view, row);
      if (!shown.isEmpty()) {
        Print(window, page, listId, row, view->viewport(), shown);
      }
    }
    return;
  }
}

bool ProbePlainWindow(ULONG templateId) {
  const HWND dialog = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, WinDefDlgProc, 0, templateId, nullptr);
  if (dialog == 0) {
    return false;
  }
  WinShowWindow(dialog, 1);
  Settle();
  PrintControls(templateId, 0, dialog, templateId);
  WinDestroyWindow(dialog);
  return true;
}

bool ProbeSendNote(Transport& transport) {
  const HWND dialog =
      OpenDialog(DLG_SEND_NOTE, SendNoteWindowProc, HWND_DESKTOP, NewWindowRecord(&transport));
  if (dialog == 0) {
    return false;
  }
  WinShowWindow(dialog, 1);
  Settle();
  PrintControls(DLG_SEND_NOTE, 0, dialog, DLG_SEND_NOTE);
  PrintRows(DLG_SEND_NOTE, 0, dialog, SEND_NOTE_NAMES);
  WinSendMsg(dialog, WM_CLOSE, MPVOID, MPVOID);
  return true;
}

// Every page of the notebook, each measured while it is the page shown.
bool ProbeConfiguration(Transport& transport) {
  const HWND dialog =
      OpenDialog(DLG_CONFIG, ConfigWindowProc, HWND_DESKTOP, NewWindowRecord(&transport));
  if (dialog == 0) {
    return false;
  }
  WinShowWindow(dialog, 1);
  Settle();
  PrintControls(DLG_CONFIG, 0, dialog, DLG_CONFIG);
  PrintRows(DLG_CONFIG, 0, dialog, CONFIG_PAGE_LIST);
  const HWND notebook = WinWindowFromID(dialog, CONFIG_NOTEBOOK);
  ULONG pageId =
      LONGFROMMR(WinSendMsg(notebook, BKM_QUERYPAGEID, MPVOID, MPFROM2SHORT(BKA_FIRST, 0)));
  while (pageId != 0) {
    WinSendMsg(notebook, BKM_TURNTOPAGE, MPFROMLONG(pageId), MPVOID);
    Settle();
    const HWND page = static_cast<HWND>(
        WinSendMsg(notebook, BKM_QUERYPAGEWINDOWHWND, MPFROMLONG(pageId), MPVOID));
    const ULONG pageTemplate = WinQueryWindowUShort(page, QWS_ID);
    PrintControls(DLG_CONFIG, pageTemplate, page, pageTemplate);
    pageId = LONGFROMMR(
        WinSendMsg(notebook, BKM_QUERYPAGEID, MPFROMLONG(pageId), MPFROM2SHORT(BKA_NEXT, 0)));
  }
  WinSendMsg(dialog, WM_CLOSE, MPVOID, MPVOID);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // A program directory of the probe's own, with one address-book entry so
  // that the Send Note window shows a row.
  TempDir programDir;
  ProfileWrite(NAMES_SECTION, "Name0001", "Probe Entry", ProfilePath().c_str());
  ProfileWrite(NAMES_SECTION, "Host0001", "127.0.0.1", ProfilePath().c_str());
  ReadAllSettings();
  // The windows are handed a transport as the program's are; no note
  // travels. Made first, so that it outlives the window system's queue.
  Transport transport(WinPostRecordMsg);

  WinSetCommandLine(argc, argv);
  const HAB hab = WinInitialize(0);
  const HMQ hmq = hab != 0 ? WinCreateMsgQueue(hab, 0) : 0;
  if (hmq == 0) {
    std::fprintf(stderr, "layout probe: no window system\n");
    return 2;
  }
  RegisterProgramResources();
  bool measured = true;
  for (ULONG templateId : {DLG_MAIN, DLG_RECEIVED_NOTE, DLG_REPLY, DLG_AUTOREPLY_DISPLAY, DLG_ABOUT,
                           DLG_HISTORY, DLG_NETWORK_COPIES}) {
    measured = ProbePlainWindow(templateId) && measured;
  }
  measured = ProbeSendNote(transport) && measured;
  measured = ProbeConfiguration(transport) && measured;
  std::fflush(stdout);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  return measured ? 0 : 1;
}
