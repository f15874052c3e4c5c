// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Template 259: the received-note window. Its title is filled in with the
// note's number, and the name group box with the sender's name.
#include <iterator>

#include "resources/resource_ids.h"
#include "resources/template_tables.h"

namespace {

using namespace template_style;

// Made larger, the window gives the note the new room; the buttons keep
// to the right edge.
const ControlTemplate kControls[] = {
    {RECEIVED_FROM_GROUP, WC_STATIC, "Note From:", kGroupBox, 8, 94, 200, 21, nullptr, 0, 0,
     kWidenAtTop},
    {RECEIVED_HOST, WC_STATIC, "", kText, 16, 99, 184, 8, nullptr, 0, 0, kWidenAtTop},
    {RECEIVED_NOTE, WC_MLE, "", kViewer, 16, 31, 184, 47, nullptr, 0, 0, kGrow},
    {RECEIVED_CLOSE, WC_BUTTON, "Close", kDefaultButton, 168, 5, 40, 14, nullptr, 0, 0, kKeepRight},
    {RECEIVED_REPLY, WC_BUTTON, "Reply", kPushButton, 120, 5, 40, 14, nullptr, 0, 0, kKeepRight},
    {RECEIVED_REPLY_INCLUDE, WC_BUTTON, "Reply Include", kPushButton, 50, 5, 65, 14, nullptr, 0, 0,
     kKeepRight},
    {RECEIVED_NAME_GROUP, WC_STATIC, "Host", kGroupBox, 8, 26, 200, 62, nullptr, 0, 0, kGrow},
};

}  // namespace

const DialogTemplate kReceivedNoteTemplate = {
    DLG_RECEIVED_NOTE, "",        template_style::kSizeableNoteFrame,     221, 120,
    nullptr,           kControls, static_cast<int>(std::size(kControls)),
};
