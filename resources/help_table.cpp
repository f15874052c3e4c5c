// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Help table 1: for each window template its extended help panel, and for
// the windows with help on single controls, the panel of each such control.
// The panels themselves are in the help library, jotnet2.hlp.
#include <iterator>

#include "resources/program_tables.h"
#include "resources/resource_ids.h"

namespace {

const HelpSubtableEntry kMainWindowPanels[] = {
    {MAIN_SEND, 1010}, {MAIN_CONFIG, 1020}, {MAIN_CLEAR, 1030},
    {MAIN_EXIT, 1040}, {MAIN_ABOUT, 1050},
};

const HelpSubtableEntry kSendNotePanels[] = {
    {SEND_NOTE_SEND, 1110},
    {SEND_NOTE_CLOSE, 1120},
    {SEND_NOTE_NAMES, 1130},
};

const HelpSubtableEntry kConfigWindowPanels[] = {
    {CONFIG_PAGE_LIST, 1200},
    {CONFIG_DONE, 1200},
};

template <std::size_t count>
constexpr HelpTableEntry Entry(ULONG window, ULONG panel,
                               const HelpSubtableEntry (&panels)[count]) {
  return {window, panel, panels, static_cast<int>(count)};
}

constexpr HelpTableEntry Entry(ULONG window, ULONG panel) {
  return {window, panel, nullptr, 0};
}

const HelpTableEntry kEntries[] = {
    Entry(DLG_MAIN, 1000, kMainWindowPanels),
    Entry(DLG_SEND_NOTE, 1100, kSendNotePanels),
    Entry(DLG_CONFIG, 1200, kConfigWindowPanels),
    Entry(DLG_RECEIVED_NOTE, 1800),
    Entry(DLG_REPLY, 1700),
    Entry(DLG_USER_PAGE, 2100),
    Entry(DLG_DEBUG_PAGE, 2200),
    Entry(DLG_SETUP_PAGE, 2300),
    Entry(DLG_NAMES_PAGE, 2400),
    Entry(DLG_AUTOREPLY_DISPLAY, 1600),
    Entry(DLG_AUTOREPLY_PAGE, 2500),
    Entry(DLG_ABOUT, 1050),
    Entry(DLG_THREADS_PAGE, 2400),
    Entry(DLG_HISTORY, 2600),
    Entry(DLG_NETWORK_COPIES, 2450),
};

}  // namespace

const HelpTable kProgramHelpTable = {
    HELP_TABLE_MAIN,
    kEntries,
    static_cast<int>(std::size(kEntries)),
};
