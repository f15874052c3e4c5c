// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Template 270: the note history, with the search field, the list of the
// note log's entries (newest first), the selected note in full, Reply,
// the count of notes shown and Close. The window is sizeable; its
// procedure lays the controls out anew for each size.
#include <iterator>

#include "resources/resource_ids.h"
#include "resources/template_tables.h"

namespace {

using namespace template_style;

const ControlTemplate kControls[] = {
    {HISTORY_SEARCH_LABEL, WC_STATIC, "Search:", kCentredLineText, 6, 176, 34, 10, nullptr},
    {HISTORY_SEARCH, WC_ENTRYFIELD, "", kEntryField, 42, 176, 332, 10, nullptr},
    {HISTORY_LIST, WC_ROWLIST, "", kRowList, 6, 88, 368, 84, "Notes"},
    {HISTORY_NOTE, WC_MLE, "", kViewer, 6, 24, 368, 60, "Selected note"},
    {HISTORY_REPLY, WC_BUTTON, "Reply", kPushButton, 6, 5, 40, 14, nullptr},
    {HISTORY_COUNT, WC_STATIC, "", kCentredLineText, 52, 7, 270, 10, nullptr},
    {HISTORY_CLOSE, WC_BUTTON, "Close", kPushButton, 334, 5, 40, 14, nullptr},
};

}  // namespace

const DialogTemplate kHistoryTemplate = {
    DLG_HISTORY, "Note History", template_style::kSizeableFrame,         380, 190,
    nullptr,     kControls,      static_cast<int>(std::size(kControls)),
};
