// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Template 256: the main window, with its command buttons along the bottom,
// the version text, the program icon, the status list and the mini icon.
#include <iterator>

#include "resources/resource_ids.h"
#include "resources/template_tables.h"

namespace {

using namespace template_style;

// The mini icon starts hidden: it shows only in the mini-icon form, and the
// window hands it its own picture when it is created.
const ControlTemplate kControls[] = {
    {MAIN_SEND, WC_BUTTON, "Send", kDefaultButton, 0, 2, 35, 15, nullptr},
    {MAIN_CONFIG, WC_BUTTON, "Config", kPushButton, 35, 2, 35, 15, nullptr},
    {MAIN_CLEAR, WC_BUTTON, "Clear", kPushButton, 70, 2, 35, 15, nullptr},
    {MAIN_EXIT, WC_BUTTON, "Exit", kPushButton, 105, 2, 35, 15, nullptr},
    {MAIN_VERSION_LABEL, WC_STATIC, "Version:", kText, 140, 0, 40, 8, nullptr},
    {MAIN_VERSION_TEXT, WC_STATIC, "OS/2 1.12", kText, 180, 0, 55, 8, nullptr},
    {MAIN_ABOUT, WC_BUTTON, "About", kPushButton, 198, 8, 35, 9, "8.Helv"},
    {MAIN_ICON, WC_STATIC, "", kIcon, 234, 2, 50, 40, nullptr, PTR_PROGRAM, 0, {}, "Program icon"},
    {MAIN_STATUS_LIST,
     WC_LISTBOX,
     "",
     WS_VISIBLE | WS_TABSTOP | LS_NOADJUSTPOS,
     5,
     32,
     245,
     80,
     nullptr,
     0,
     0,
     {},
     "Status"},
    {MAIN_MINI_ICON,
     WC_STATIC,
     "",
     SS_ICON,
     0,
     0,
     50,
     45,
     nullptr,
     PTR_PROGRAM,
     0,
     {},
     "Program icon"},
};

}  // namespace

const DialogTemplate kMainWindowTemplate = {
    DLG_MAIN,
    "Jotnet/2",
    FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON | FCF_MAXBUTTON | FCF_BORDER | FCF_TASKLIST |
        FCF_ICON,
    256,
    114,
    nullptr,
    kControls,
    static_cast<int>(std::size(kControls)),
    WindowRole::Frame,
};
