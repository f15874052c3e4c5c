// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Popup menus from menu templates. The "~" before a mnemonic letter is
// shown as Qt's "&"; a chosen item posts WM_COMMAND (command, CMDSRC_MENU)
// to the menu's owner.
#include <QAction>
#include <QMenu>
#include <QVariant>

#include "platform/win/frame_geometry.h"
#include "platform/win/text_codec.h"
#include "platform/win/window_table.h"

namespace {

// The command of a menu item, on its action.
constexpr const char* kCommandProperty = "jotnetCommand";

class MenuWindow : public Window {
 public:
  explicit MenuWindow(ULONG menuId) : Window(WindowKind::Menu, menuId) { windowClass = WC_FRAME; }
};

QString MenuText(const char* text) {
  QString shown = TextFromBytes(text);
  shown.replace('&', "&&");
  shown.replace('~', '&');
  return shown;
}

}  // namespace

HWND WinLoadMenu(HWND owner, HMODULE, ULONG id) {
  const ResourceSet* resources = WinQueryResources();
  if (resources == nullptr || resources->findMenu == nullptr)
    return 0;
  const MenuTemplate* menuTemplate = resources->findMenu(id);
  if (menuTemplate == nullptr)
    return 0;
  auto window = std::make_unique<MenuWindow>(id);
  window->owner = owner;
  window->parent = HWND_OBJECT;
  auto* menu = new QMenu;
  window->widget = menu;
  const HWND hwnd = WindowTable::Instance().Insert(std::move(window));
  for (int i = 0; i < menuTemplate->itemCount; ++i) {
    const MenuItemTemplate& item = menuTemplate->items[i];
    if (item.text == nullptr) {
      menu->addSeparator();
      continue;
    }
    QAction* action = menu->addAction(MenuText(item.text));
    const ULONG command = item.command;
    action->setProperty(kCommandProperty, QVariant::fromValue<uint>(command));
    QObject::connect(action, &QAction::triggered, menu, [hwnd, command] {
      Window* self = WindowTable::Instance().Find(hwnd);
      if (self == nullptr || self->destroying)
        return;
      WinPostMsg(self->owner, WM_COMMAND, MPFROMSHORT(static_cast<USHORT>(command)),
                 MPFROM2SHORT(CMDSRC_MENU, 0));
    });
  }
  return hwnd;
}

// Shows the menu at (x, y) of parent (origin lower left) and returns at
// once; the choice arrives later as WM_COMMAND to owner. With
// PU_SELECTITEM, item itemId is selected as the menu opens, so that a menu
// opened from the keyboard has its first choice under the focus (and a
// screen reader reads it) before any arrow is pressed.
BOOL WinPopupMenu(HWND parent, HWND owner, HWND menuHandle, LONG x, LONG y, LONG itemId,
                  ULONG flags) {
  WindowTable& table = WindowTable::Instance();
  Window* menuWindow = table.Find(menuHandle);
  if (menuWindow == nullptr || menuWindow->kind != WindowKind::Menu || !menuWindow->widget)
    return 0;
  if (owner != 0)
    menuWindow->owner = owner;
  QPoint global(x, ScreenRect().height() - 1 - y);
  if (Window* parentWindow = table.Find(parent); parentWindow != nullptr && parentWindow->widget) {
    global = parentWindow->widget->mapToGlobal(QPoint(x, parentWindow->widget->height() - 1 - y));
  }
  auto* menu = static_cast<QMenu*>(menuWindow->widget.data());
  menu->popup(global);
  if (flags & PU_SELECTITEM) {
    for (QAction* action : menu->actions()) {
      if (action->property(kCommandProperty).toUInt() == static_cast<ULONG>(itemId))
        menu->setActiveAction(action);
    }
  }
  return 1;
}
