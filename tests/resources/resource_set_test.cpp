// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The program's resource set as the window layer sees it: every template,
// the popup menu, the pointers and the help table can be found, and the
// tables are consistent in themselves.
#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <set>
#include <string>

#include "platform/win/pmwin.h"
#include "resources/resource_ids.h"

namespace {

constexpr ULONG kTemplateIds[] = {256, 257, 258, 259, 260, 261, 262, 263,
                                  264, 265, 267, 268, 269, 270, 271};

const ResourceSet& Resources() {
  const ResourceSet* resources = WinQueryResources();
  EXPECT_NE(resources, nullptr);
  return *resources;
}

TEST(ResourceSetTest, FindsEveryTemplateByItsNumberAndNothingElse) {
  for (ULONG id : kTemplateIds) {
    const DialogTemplate* dialog = Resources().findDialog(id);
    ASSERT_NE(dialog, nullptr) << id;
    EXPECT_EQ(dialog->id, id);
  }
  for (ULONG id : {0u, 1u, 255u, 266u, 272u, 1000u}) {
    EXPECT_EQ(Resources().findDialog(id), nullptr) << id;
  }
}

// Ids must be unique within a window, since controls are found by id; and a
// control must lie inside its dialog, or part of it cannot be seen. The main
// window's icon and status list reach past its edges as the window was
// designed: the frame cuts them off in the small forms.
TEST(ResourceSetTest, ControlsHaveUniqueIdsAndLieInsideTheirDialog) {
  const std::set<std::pair<ULONG, ULONG>> designedOverhangs = {{DLG_MAIN, MAIN_ICON},
                                                               {DLG_MAIN, MAIN_STATUS_LIST}};
  for (ULONG id : kTemplateIds) {
    const DialogTemplate& dialog = *Resources().findDialog(id);
    ASSERT_GT(dialog.controlCount, 0) << id;
    std::set<ULONG> seen;
    for (int i = 0; i < dialog.controlCount; ++i) {
      const ControlTemplate& control = dialog.controls[i];
      EXPECT_TRUE(seen.insert(control.id).second) << id << ": control " << control.id << " twice";
      EXPECT_GE(control.id, 1000u) << id;
      EXPECT_GT(control.cx, 0) << id << "/" << control.id;
      EXPECT_GT(control.cy, 0) << id << "/" << control.id;
      if (designedOverhangs.contains({id, control.id})) {
        continue;
      }
      EXPECT_TRUE(control.x >= 0 && control.y >= 0 && control.x + control.cx <= dialog.cx &&
                  control.y + control.cy <= dialog.cy)
          << id << ": control " << control.id << " is not inside " << dialog.cx << "x" << dialog.cy;
    }
  }
}

TEST(ResourceSetTest, PopupMenuHasItsCommandsInOrder) {
  const MenuTemplate* menu = Resources().findMenu(MENU_MAIN_POPUP);
  ASSERT_NE(menu, nullptr);
  const std::pair<const char*, ULONG> expected[] = {
      {"~Send", 700},  {"~Config", 701},   {"C~lear", 702},
      {"~About", 703}, {"~History", 704},  {"Send ~Waiting", 707},
      {nullptr, 0},    {"~Maximize", 256}, {"E~xit", 999},
  };
  ASSERT_EQ(menu->itemCount, static_cast<int>(std::size(expected)));
  for (int i = 0; i < menu->itemCount; ++i) {
    const MenuItemTemplate& item = menu->items[i];
    if (expected[i].first == nullptr) {
      EXPECT_EQ(item.text, nullptr) << "item " << i << " is the separator";
    } else {
      ASSERT_NE(item.text, nullptr) << i;
      EXPECT_STREQ(item.text, expected[i].first);
    }
    EXPECT_EQ(item.command, expected[i].second) << i;
  }
  EXPECT_EQ(Resources().findMenu(256), nullptr);
}

// Every pointer the program loads must exist and draw something; numbers
// without a pointer must give none, so that windows fall back to the system
// icon.
TEST(ResourceSetTest, EveryPointerLoadsAndDraws) {
  const ULONG pointers[] = {1,   2,   3,   4,   5,   6,   7,   8,   9,  10,
                            256, 257, 258, 259, 260, 265, 267, 268, 270};
  for (ULONG id : pointers) {
    const char* path = Resources().pointerPath(id);
    ASSERT_NE(path, nullptr) << id;
    const QImage image = QIcon(QString::fromUtf8(path)).pixmap(32, 32).toImage();
    ASSERT_FALSE(image.isNull()) << id << " " << path;
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        opaque += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
      }
    }
    EXPECT_GT(opaque, image.width() * image.height() / 4) << id << " draws almost nothing";
    const HPOINTER pointer = WinLoadPointer(HWND_DESKTOP, NULLHANDLE, id);
    EXPECT_NE(pointer, 0u) << id;
    // Every window loads its own; each load is a handle of its own, which
    // goes with its own destruction only.
    const HPOINTER again = WinLoadPointer(HWND_DESKTOP, NULLHANDLE, id);
    EXPECT_NE(again, pointer) << id;
    EXPECT_TRUE(WinDestroyPointer(pointer)) << id;
    EXPECT_FALSE(WinDestroyPointer(pointer)) << id;
    EXPECT_TRUE(WinDestroyPointer(again)) << id;
  }
  for (ULONG id : {0u, 11u, 261u, 262u, 263u, 264u, 266u, 269u}) {
    EXPECT_EQ(Resources().pointerPath(id), nullptr) << id;
    EXPECT_EQ(WinLoadPointer(HWND_DESKTOP, NULLHANDLE, id), 0u) << id;
  }
}

TEST(ResourceSetTest, HelpTableCoversEveryTemplate) {
  const HelpTable* table = Resources().findHelpTable(HELP_TABLE_MAIN);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(Resources().findHelpTable(2), nullptr);
  std::set<ULONG> windows;
  for (int i = 0; i < table->entryCount; ++i) {
    windows.insert(table->entries[i].windowId);
    EXPECT_NE(table->entries[i].extendedPanel, 0u);
  }
  EXPECT_EQ(windows, std::set<ULONG>(std::begin(kTemplateIds), std::end(kTemplateIds)));
}

}  // namespace
