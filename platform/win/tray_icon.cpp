// The tray icon over QSystemTrayIcon. The watched windows are counted by
// their widgets' destruction, which the layer carries out once a destroyed
// window is no longer in use, so the count never includes a window that is
// gone from the handle table.
#include "platform/win/tray_icon.h"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>
#include <memory>
#include <set>

#include "platform/win/main_thread.h"
#include "platform/win/pmwin.h"
#include "platform/win/pointer.h"
#include "platform/win/text_codec.h"
#include "platform/win/tray_seams.h"
#include "platform/win/window_table.h"

namespace {

// The one tray's state. A set icon is what marks the tray as existing, and the functions below
// test it before they act.
struct Tray {
  std::unique_ptr<QSystemTrayIcon> icon;
  std::unique_ptr<QMenu> menu;
  HWND owner = 0;
  TrayWatchHandler watchHandler = nullptr;
  // Handles rather than pointers, so an entry can still be erased while its widget is being
  // destroyed.
  std::set<HWND> watched;
  bool pretendAvailable = false;
};

Tray& TheTray() {
  static Tray tray;
  return tray;
}

// The order of the replacements matters: "~Save & Exit" first becomes "~Save && Exit", then "&Save
// && Exit". The other way round, the mnemonic's "&" would be doubled into a plain character.
QString MenuItemText(PCSZ text) {
  QString shown = TextFromBytes(text);
  shown.replace('&', "&&");
  shown.replace('~', '&');
  return shown;
}

void AddMenuItems(QMenu* menu, const TrayMenuItem* items, ULONG itemCount) {
  for (ULONG i = 0; i < itemCount; ++i) {
    QAction* action = menu->addAction(MenuItemText(items[i].text));
    const auto command = static_cast<USHORT>(items[i].command);
    // The command is captured by value, so the items array isn't needed after this call. The owner
    // is looked up when the item is chosen.
    QObject::connect(action, &QAction::triggered, menu, [command] {
      WinPostMsg(TheTray().owner, WM_COMMAND, MPFROMSHORT(command), MPFROM2SHORT(CMDSRC_MENU, 0));
    });
  }
}

void ReportWatched(Tray& tray) {
  if (tray.watchHandler != nullptr) {
    tray.watchHandler(static_cast<ULONG>(tray.watched.size()));
  }
}

}  // namespace

BOOL WinCreateTrayIcon(HWND owner, HPOINTER icon, const TrayMenuItem* items, ULONG itemCount,
                       TrayWatchHandler watchHandler) {
  AssertMainThread("WinCreateTrayIcon");
  Tray& tray = TheTray();
  // One tray at a time. Null items are accepted with a count of 0, which gives an empty menu. The
  // checks come before the first change, so a refused call leaves the state as it was.
  if (tray.icon || (items == nullptr && itemCount > 0) || !WinIsWindow(0, owner)) {
    return 0;
  }
  if (!tray.pretendAvailable && !QSystemTrayIcon::isSystemTrayAvailable()) {
    return 0;
  }
  tray.owner = owner;
  tray.watchHandler = watchHandler;
  tray.menu = std::make_unique<QMenu>();
  AddMenuItems(tray.menu.get(), items, itemCount);
  tray.icon = std::make_unique<QSystemTrayIcon>(PointerIcon(icon));
  // QSystemTrayIcon doesn't take ownership of the menu, so the tray keeps it alive itself.
  tray.icon->setContextMenu(tray.menu.get());
  tray.icon->show();
  return 1;
}

BOOL WinSetTrayToolTip(PCSZ text) {
  AssertMainThread("WinSetTrayToolTip");
  Tray& tray = TheTray();
  if (!tray.icon) {
    return 0;
  }
  tray.icon->setToolTip(TextFromBytes(text));
  return 1;
}

BOOL WinWatchTrayWindow(HWND window) {
  AssertMainThread("WinWatchTrayWindow");
  Tray& tray = TheTray();
  Window* watched = WindowTable::Instance().Find(window);
  if (!tray.icon || watched == nullptr || watched->destroying || !watched->widget) {
    return 0;
  }
  // Watching a window again succeeds without a second connection or report.
  if (!tray.watched.insert(window).second) {
    return 1;
  }
  // The icon is the connection's context, so the handler can't run once the icon is gone.
  QObject::connect(watched->widget.data(), &QObject::destroyed, tray.icon.get(), [window] {
    Tray& current = TheTray();
    if (current.watched.erase(window) > 0) {
      ReportWatched(current);
    }
  });
  ReportWatched(tray);
  return 1;
}

BOOL WinDestroyTrayIcon() {
  AssertMainThread("WinDestroyTrayIcon");
  Tray& tray = TheTray();
  if (!tray.icon) {
    return 0;
  }
  // The icon first: with it go the connections to the watched widgets.
  tray.icon.reset();
  tray.menu.reset();
  // The set is emptied without a report, so the watch handler isn't told of a count of 0 here.
  tray.watched.clear();
  tray.owner = 0;
  tray.watchHandler = nullptr;
  return 1;
}

// The flag is read only when an icon is created, and destroying the icon doesn't reset it.
void WinPretendTrayAvailable(bool pretend) {
  TheTray().pretendAvailable = pretend;
}

// Null while there is no icon. The tray keeps ownership, so the pointer is good only until
// WinDestroyTrayIcon.
QSystemTrayIcon* WinQueryTrayIcon() {
  return TheTray().icon.get();
}
