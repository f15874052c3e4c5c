// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Template 260: the reply window, with the recipient's host, the reply
// editor, the Send and Cancel buttons and the status line.
#include <iterator>

#include "resources/resource_ids.h"
#include "resources/template_tables.h"

namespace {

using namespace template_style;

// Made larger, the window gives the reply the new room; the status line
// grows to the right.
const ControlTemplate kControls[] = {
    {REPLY_TEXT, WC_MLE, "", kEditor, 16, 21, 200, 47, nullptr, 0, 0, kGrow, "Reply"},
    {REPLY_HOST, WC_STATIC, "", kText, 24, 78, 184, 8, nullptr, 0, 0, kWidenAtTop},
    {REPLY_TO_GROUP, WC_STATIC, "Reply to:", kGroupBox, 16, 73, 200, 21, nullptr, 0, 0,
     kWidenAtTop},
    {REPLY_SEND, WC_BUTTON, "Send", kPushButton, 16, 5, 40, 14, nullptr},
    {REPLY_CANCEL, WC_BUTTON, "Cancel", kPushButton, 64, 5, 40, 14, nullptr},
    {REPLY_STATUS, WC_STATIC, "", kStatusText, 112, 5, 104, 11, "8.Helv", 0, 0, kWiden},
};

}  // namespace

const DialogTemplate kReplyTemplate = {
    DLG_REPLY, "Reply To:", template_style::kSizeableNoteFrame,     226, 101,
    nullptr,   kControls,   static_cast<int>(std::size(kControls)),
};
