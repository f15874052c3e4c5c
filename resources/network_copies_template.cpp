// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Template 271: the copies found on the network. A status of four lines
// (what was found, then what Add did) heads the window, the list of copies fills it, the
// announcement switch with what it announces follows, and Add and Close run along the bottom.
#include <iterator>

#include "resources/resource_ids.h"
#include "resources/template_tables.h"

namespace {

using namespace template_style;

const ControlTemplate kControls[] = {
    {NETWORK_STATUS, WC_STATIC, "", kParagraph, 6, 109, 208, 36, nullptr},
    {NETWORK_LIST, WC_CONTAINER, "", kNameList, 6, 45, 208, 62, nullptr},
    {NETWORK_ANNOUNCE, WC_BUTTON, "Announce this copy on the network", kCheckBox, 6, 31, 208, 10,
     nullptr},
    {NETWORK_ANNOUNCED, WC_STATIC, "", kStatusText, 18, 21, 196, 9, nullptr},
    {NETWORK_ADD, WC_BUTTON, "Add", kDefaultButton, 6, 4, 50, 13, nullptr},
    {NETWORK_CLOSE, WC_BUTTON, "Close", kPushButton, 164, 4, 50, 13, nullptr},
};

}  // namespace

const DialogTemplate kNetworkCopiesTemplate = {
    DLG_NETWORK_COPIES,
    "Copies on the Network",
    FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER | FCF_ICON,
    220,
    149,
    nullptr,
    kControls,
    static_cast<int>(std::size(kControls)),
};
