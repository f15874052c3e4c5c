// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Menu 266: the main window's popup menu. "~" marks each item's mnemonic.
#include <iterator>

#include "resources/program_tables.h"
#include "resources/resource_ids.h"

namespace {

const MenuItemTemplate kItems[] = {
    {"~Send", CMD_MENU_SEND},
    {"~Config", CMD_MENU_CONFIG},
    {"C~lear", CMD_MENU_CLEAR},
    {"~About", CMD_MENU_ABOUT},
    {"~History", CMD_MENU_HISTORY},
    {"Send ~Waiting", CMD_MENU_SEND_WAITING},
    {nullptr, 0},
    {"~Maximize", CMD_MENU_MAXIMIZE},
    {"E~xit", CMD_MENU_EXIT},
};

}  // namespace

const MenuTemplate kMainPopupMenu = {
    MENU_MAIN_POPUP,
    kItems,
    static_cast<int>(std::size(kItems)),
};
