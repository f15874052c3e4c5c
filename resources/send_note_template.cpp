// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Template 257: the Send Note window, with the address book list, the note
// editor, the status line and the Send and Close buttons.
#include <iterator>

#include "resources/resource_ids.h"
#include "resources/template_tables.h"

namespace {

using namespace template_style;

// Made larger, the window gives the list and the note half of the new
// height each; the buttons keep to the right edge.
const ControlTemplate kControls[] = {
    {SEND_NOTE_SEND, WC_BUTTON, "Send", kPushButton, 156, 0, 40, 14, nullptr, 0, 0, kKeepRight},
    {SEND_NOTE_TEXT, WC_MLE, "", kEditor, 13, 20, 234, 40, nullptr, 0, 0, kGrowLowerHalf},
    {SEND_NOTE_STATUS, WC_STATIC, "", kStatusText, 13, 0, 130, 10, "8.Helv", 0, 0, kWiden},
    {SEND_NOTE_CLOSE, WC_BUTTON, "Close", kPushButton, 208, 0, 40, 14, nullptr, 0, 0, kKeepRight},
    {SEND_NOTE_TO_LABEL, WC_STATIC, "Note to:", kCentredLineText, 13, 120, 52, 10, nullptr, 0, 0,
     kKeepTop},
    {SEND_NOTE_TEXT_LABEL, WC_STATIC, "Note to send", kCentredLineText, 13, 60, 65, 10, nullptr, 0,
     0, kBetweenHalves},
    {SEND_NOTE_NAMES, WC_CONTAINER, "", kNameList, 26, 70, 221, 50, "8.Helv", 0, 0, kGrowUpperHalf,
     "Recipients"},
};

}  // namespace

const DialogTemplate kSendNoteTemplate = {
    DLG_SEND_NOTE, "Send Note", template_style::kSizeableNoteFrame,     256, 130,
    nullptr,       kControls,   static_cast<int>(std::size(kControls)),
};
