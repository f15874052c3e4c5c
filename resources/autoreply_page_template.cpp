// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Template 267: the Auto Reply page. The main switch on top, the options it
// governs in a group box beneath it, and the reply text at the bottom.
#include <iterator>

#include "resources/resource_ids.h"
#include "resources/template_tables.h"

namespace {

using namespace template_style;

const ControlTemplate kControls[] = {
    {AUTO_PAGE_ENABLE, WC_BUTTON, "Enable Auto Reply", kCheckBox, 6, 92, 120, 10, nullptr},
    {AUTO_PAGE_OPTIONS_GROUP, WC_STATIC, "Auto Reply options", kGroupBox, 6, 46, 197, 44, nullptr},
    {AUTO_PAGE_VERSION, WC_BUTTON, "Include Version number", kCheckBox, 14, 68, 180, 9, nullptr},
    {AUTO_PAGE_TIME, WC_BUTTON, "Include Local Time Received", kCheckBox, 14, 58, 180, 9, nullptr},
    {AUTO_PAGE_NAME, WC_BUTTON, "Include Your Name", kCheckBox, 14, 48, 180, 9, nullptr},
    {AUTO_PAGE_TEXT_LABEL, WC_STATIC, "Enter your reply message (255 characters)", kText, 6, 36,
     197, 9, nullptr},
    {AUTO_PAGE_TEXT, WC_MLE, "", kEditor, 6, 4, 197, 30, nullptr},
};

}  // namespace

const DialogTemplate kAutoReplyPageTemplate = {
    DLG_AUTOREPLY_PAGE,
    "",
    template_style::kPageFrame,
    209,
    104,
    nullptr,
    kControls,
    static_cast<int>(std::size(kControls)),
    WindowRole::Page,
    "Auto Reply",
};
