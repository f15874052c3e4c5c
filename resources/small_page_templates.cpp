// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Templates 261, 262 and 269: the User, Debug and Threads pages of the
// configuration notebook. Each is a plain column of labelled settings.
#include <iterator>

#include "resources/resource_ids.h"
#include "resources/template_tables.h"

namespace {

using namespace template_style;

// Two framed rows: the name to type, with a line under it that says why
// the window stays open while no name is given, and the local host for
// reference.
const ControlTemplate kUserControls[] = {
    {USER_NAME_GROUP, WC_STATIC, "Enter your name", kGroupBox, 8, 54, 194, 38, nullptr},
    {USER_NAME, WC_ENTRYFIELD, "", kEntryField, 16, 66, 178, 12, nullptr},
    {USER_NAME_HINT, WC_STATIC, "", kText, 16, 56, 178, 9, "8.Helv"},
    {USER_HOST_GROUP, WC_STATIC, "FYI: Your host", kGroupBox, 8, 10, 194, 38, nullptr},
    {USER_HOST, WC_STATIC, "", kCentredLineText, 16, 19, 178, 12, nullptr},
};

// Each log switch with the name of its file beneath it; the status switch
// with its line count beneath it.
const ControlTemplate kDebugControls[] = {
    // The check boxes are named with the file each one writes, the static
    // under it, which the focus never reaches.
    {DEBUG_LOG_NOTES,
     WC_BUTTON,
     "Log Sent & Received Jotnet's to file",
     kCheckBox,
     10,
     82,
     190,
     10,
     nullptr,
     0,
     0,
     {},
     "Log Sent & Received Jotnet's to file (JOTNET2.LOG)"},
    {DEBUG_NOTE_LOG_NAME, WC_STATIC, "(JOTNET2.LOG)", kText, 24, 72, 120, 8, nullptr},
    {DEBUG_DEBUG_LOG,
     WC_BUTTON,
     "Debug Log",
     kCheckBox,
     10,
     56,
     190,
     10,
     nullptr,
     0,
     0,
     {},
     "Debug Log (JOTNET2.DBG)"},
    {DEBUG_DEBUG_LOG_NAME, WC_STATIC, "(JOTNET2.DBG)", kText, 24, 46, 120, 8, nullptr},
    {DEBUG_STATUS, WC_BUTTON, "Jotnet Status", kCheckBox, 10, 30, 190, 10, nullptr},
    {DEBUG_LINES_LABEL, WC_STATIC, "Lines", kCentredLineText, 24, 12, 30, 12, nullptr},
    {DEBUG_LINES, WC_SPINBUTTON, "", kDigitSpinButton, 56, 12, 50, 12, nullptr},
};

// The explanation on top, the count below it with its label to the right.
const ControlTemplate kThreadsControls[] = {
    {THREADS_EXPLANATION, WC_STATIC,
     "Number of additional SEND Threads. 1 will always be created for you.", kParagraph, 10, 66,
     190, 30, nullptr},
    // Its label stands on its right, where no label is looked for.
    {THREADS_COUNT,
     WC_SPINBUTTON,
     "",
     kDigitSpinButton | SPBS_READONLY,
     10,
     44,
     40,
     12,
     nullptr,
     0,
     0,
     {},
     "Number of Send Threads"},
    {THREADS_COUNT_LABEL, WC_STATIC, "Number of Send Threads", kCentredLineText, 56, 44, 140, 12,
     nullptr},
};

}  // namespace

const DialogTemplate kUserPageTemplate = {
    DLG_USER_PAGE,
    "",
    template_style::kPageFrame,
    210,
    101,
    nullptr,
    kUserControls,
    static_cast<int>(std::size(kUserControls)),
    WindowRole::Page,
    "User",
};

const DialogTemplate kDebugPageTemplate = {
    DLG_DEBUG_PAGE,
    "",
    template_style::kPageFrame,
    210,
    101,
    nullptr,
    kDebugControls,
    static_cast<int>(std::size(kDebugControls)),
    WindowRole::Page,
    "Debug",
};

const DialogTemplate kThreadsPageTemplate = {
    DLG_THREADS_PAGE,
    "",
    template_style::kPageFrame,
    210,
    107,
    nullptr,
    kThreadsControls,
    static_cast<int>(std::size(kThreadsControls)),
    WindowRole::Page,
    "Threads",
};
