// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Template 264: the Names page. The three fields of an entry sit on top with
// the Add, Delete and Modify buttons beside them, and the Network button
// (the copies found on the network) below those; the list options follow,
// and the address book list fills the bottom of the page.
#include <iterator>

#include "resources/resource_ids.h"
#include "resources/template_tables.h"

namespace {

using namespace template_style;

const ControlTemplate kControls[] = {
    {NAMES_NAME_LABEL, WC_STATIC, "Name", kCentredLineText, 4, 95, 24, 10, nullptr},
    {NAMES_NAME, WC_ENTRYFIELD, "", kEntryField, 30, 95, 126, 10, nullptr},
    {NAMES_HOST_LABEL, WC_STATIC, "Host", kCentredLineText, 4, 83, 24, 10, nullptr},
    {NAMES_HOST, WC_ENTRYFIELD, "", kEntryField, 30, 83, 126, 10, nullptr},
    {NAMES_PORT_LABEL, WC_STATIC, "Port", kCentredLineText, 4, 71, 24, 10, nullptr},
    {NAMES_PORT, WC_ENTRYFIELD, "", kEntryField, 30, 71, 40, 10, nullptr},
    {NAMES_LIST, WC_CONTAINER, "", kNameList, 4, 4, 202, 40, nullptr, 0, 0, {}, "Address book"},
    {NAMES_SORT, WC_BUTTON, "Sort", kCheckBox, 4, 57, 40, 10, nullptr},
    {NAMES_LAST_NAME_FIRST, WC_BUTTON, "Last name first", kCheckBox, 48, 57, 90, 10, nullptr},
    {NAMES_PORT_6711, WC_BUTTON, "Port 6711", kCheckBox, 76, 71, 70, 10, nullptr},
    {NAMES_REVERSE_LOOKUP, WC_BUTTON, "Reverse Lookup: IP ->Host", kCheckBox, 4, 46, 150, 10,
     nullptr},
    {NAMES_ADD, WC_BUTTON, "Add", kDefaultButton, 164, 93, 42, 13, nullptr},
    {NAMES_DELETE, WC_BUTTON, "Delete", kPushButton, 164, 78, 42, 13, nullptr},
    {NAMES_MODIFY, WC_BUTTON, "Modify", kPushButton, 164, 63, 42, 13, nullptr},
    {NAMES_NETWORK, WC_BUTTON, "Network...", kPushButton, 164, 46, 42, 13, nullptr},
};

}  // namespace

const DialogTemplate kNamesPageTemplate = {
    DLG_NAMES_PAGE,
    "",
    template_style::kPageFrame,
    210,
    107,
    nullptr,
    kControls,
    static_cast<int>(std::size(kControls)),
    WindowRole::Page,
    "Names",
};
