// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Template 265: the auto-reply display. Its title is filled in with the
// display's number, the name group box with the name of the person who
// answered, and the two information values when the answer carries them.
#include <iterator>

#include "resources/resource_ids.h"
#include "resources/template_tables.h"

namespace {

using namespace template_style;

const ControlTemplate kControls[] = {
    {AUTOREPLY_HOST, WC_STATIC, "", kText, 16, 99, 184, 8, nullptr},
    {AUTOREPLY_TEXT, WC_MLE, "", kViewer, 16, 31, 184, 52, nullptr},
    {AUTOREPLY_CLOSE, WC_BUTTON, "Close", kDefaultButton, 8, 5, 40, 14, nullptr},
    {AUTOREPLY_NAME_GROUP, WC_STATIC, "Auto Response from jotnet:", kGroupBox, 8, 26, 200, 68,
     nullptr},
    {AUTOREPLY_TIME_LABEL, WC_STATIC, "Received at:", kRightText, 54, 16, 60, 10, nullptr},
    {AUTOREPLY_VERSION_LABEL, WC_STATIC, "Jotnet Ver:", kRightText, 54, 6, 60, 10, nullptr},
    {AUTOREPLY_TIME, WC_STATIC, "Information not sent", kText, 120, 16, 96, 10, nullptr},
    {AUTOREPLY_VERSION, WC_STATIC, "Information not sent", kText, 120, 6, 96, 10, nullptr},
    {AUTOREPLY_FROM_GROUP, WC_STATIC, "Auto Reply From:", kGroupBox, 8, 94, 200, 21, nullptr},
};

}  // namespace

const DialogTemplate kAutoReplyDisplayTemplate = {
    DLG_AUTOREPLY_DISPLAY,
    "",
    template_style::kNoteFrame,
    221,
    120,
    nullptr,
    kControls,
    static_cast<int>(std::size(kControls)),
};
