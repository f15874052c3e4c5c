// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/win/pointer.h"

#include <QApplication>
#include <QStyle>
#include <map>
#include <string>

#include "platform/win/pmwin.h"

namespace {

// The system application icon has a fixed handle that is never destroyed.
constexpr HPOINTER kApplicationIcon = 1;

struct PointerTable {
  std::map<HPOINTER, QIcon> icons;
  // Each icon file's icon as first loaded. Every window loads its icon, and
  // a copy shares the first one's drawings, where a new load would draw it
  // from its file again at every size asked for.
  std::map<std::string, QIcon> loaded;
  HPOINTER next = 16;
};

PointerTable& Pointers() {
  static PointerTable table;
  return table;
}

}  // namespace

QIcon PointerIcon(HPOINTER pointer) {
  if (pointer == kApplicationIcon) {
    if (QApplication::instance() == nullptr)
      return QIcon();
    const QIcon icon = QApplication::windowIcon();
    return icon.isNull() ? QApplication::style()->standardIcon(QStyle::SP_ComputerIcon) : icon;
  }
  const auto found = Pointers().icons.find(pointer);
  return found == Pointers().icons.end() ? QIcon() : found->second;
}

HPOINTER WinLoadPointer(HWND, HMODULE, ULONG id) {
  const ResourceSet* resources = WinQueryResources();
  if (resources == nullptr || resources->pointerPath == nullptr)
    return 0;
  const char* path = resources->pointerPath(id);
  if (path == nullptr)
    return 0;
  PointerTable& table = Pointers();
  auto loaded = table.loaded.find(path);
  if (loaded == table.loaded.end()) {
    QIcon first(QString::fromUtf8(path));
    if (first.isNull() || first.pixmap(32, 32).isNull())
      return 0;
    loaded = table.loaded.emplace(path, first).first;
  }
  const QIcon icon = loaded->second;
  const HPOINTER pointer = table.next++;
  table.icons[pointer] = icon;
  return pointer;
}

HPOINTER WinQuerySysPointer(HWND, LONG id, BOOL) {
  return id == SPTR_APPICON ? kApplicationIcon : 0;
}

BOOL WinDestroyPointer(HPOINTER pointer) {
  return Pointers().icons.erase(pointer) != 0;
}
