// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Public: dialog templates, popup menus and pointers as plain data.
//
// The program's resources (resources/) are tables of these records; the
// window layer turns them into widgets. Positions and sizes are dialog units
// with the origin at the lower left corner of the dialog, as the templates
// are written.
#pragma once

#include "platform/types.h"

// How a control follows a dialog with a sizing border made larger than its
// template: the shares, in halves (0, 1 or 2), of the growth in width and
// height by which its x and y move and its width and height grow, in the
// template's terms (y from the bottom edge). All 0: the control keeps its
// distance from the left and bottom edges and its size.
struct ControlSizing {
  unsigned char x = 0, y = 0, cx = 0, cy = 0;
};

struct ControlTemplate {
  ULONG id;
  WindowClass windowClass;
  const char* text;  // Button, static and group box text; "" when none.
  ULONG style;       // WS_*, and the class's own style bits.
  SHORT x, y, cx, cy;
  const char* font;     // A presentation font such as "8.Helv", or nullptr.
  ULONG iconId = 0;     // SS_ICON: the pointer resource shown at creation.
  ULONG textColor = 0;  // 0xRRGGBB when non-zero.
  ControlSizing sizing = {};
  // What assistive technology calls the control, for a control whose name
  // is not its own text nor that of a label beside or above it or of a
  // group box around it (lists and icons); nullptr to derive it.
  const char* accessibleName = nullptr;
};

// What assistive technology is told a window is: the program's main frame,
// a dialog window, or a page of a notebook.
enum class WindowRole { Dialog, Frame, Page };

struct DialogTemplate {
  ULONG id;           // The template number, also the window identifier.
  const char* title;  // Frame title, "" when empty.
  ULONG frameFlags;   // FCF_*.
  SHORT cx, cy;       // Dialog size in dialog units.
  const char* font;   // Dialog font, nullptr for the default.
  const ControlTemplate* controls;
  int controlCount;  // Made in screen order, which is the tab order (screen_order.h).
  WindowRole role = WindowRole::Dialog;
  // A page's name as assistive technology reads it (a frame's or dialog's
  // name is its title); nullptr when none.
  const char* accessibleName = nullptr;
};

struct MenuItemTemplate {
  const char* text;  // With "~" before the mnemonic; nullptr for a separator.
  ULONG command;     // The WM_COMMAND id; 0 for a separator.
};

struct MenuTemplate {
  ULONG id;
  const MenuItemTemplate* items;
  int itemCount;
};

// A help table: for each window template its extended help panel and the
// panels of its controls.
struct HelpSubtableEntry {
  ULONG controlId;
  ULONG panel;
};

struct HelpTableEntry {
  ULONG windowId;
  ULONG extendedPanel;
  const HelpSubtableEntry* subtable;
  int subtableCount;
};

struct HelpTable {
  ULONG id;
  const HelpTableEntry* entries;
  int entryCount;
};

// The program's resources as the layer sees them. The resource module
// registers one of these at start-up; tests may register their own.
struct ResourceSet {
  const DialogTemplate* (*findDialog)(ULONG id);
  const MenuTemplate* (*findMenu)(ULONG id);
  // The Qt resource path of pointer (icon) number id, or nullptr when the
  // program has no such pointer.
  const char* (*pointerPath)(ULONG id);
  const HelpTable* (*findHelpTable)(ULONG id);
};

void WinRegisterResources(const ResourceSet& resources);
const ResourceSet* WinQueryResources();
