// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Template 258: the configuration window. The page list runs down the left
// edge under its caption, with the Done button below it; the notebook fills
// the rest of the window and is large enough for the biggest page.
#include <iterator>

#include "resources/resource_ids.h"
#include "resources/template_tables.h"

namespace {

using namespace template_style;

const ControlTemplate kControls[] = {
    {CONFIG_PAGE_LIST, WC_CONTAINER, "", kPageList, 6, 24, 60, 124, nullptr, 0, 0, {}, "Pages"},
    {CONFIG_NOTEBOOK, WC_NOTEBOOK, "",
     WS_VISIBLE | WS_TABSTOP | BKS_BACKPAGESBR | BKS_MAJORTABRIGHT, 72, 4, 234, 156, nullptr},
    {CONFIG_CAPTION, WC_STATIC, "Click to Select", kCentredText, 6, 150, 60, 9, nullptr},
    {CONFIG_DONE, WC_BUTTON, "Done", kDefaultButton, 16, 5, 40, 14, nullptr},
};

}  // namespace

const DialogTemplate kConfigWindowTemplate = {
    DLG_CONFIG,
    "Configure Jotnet/2",
    template_style::kThinNoteFrame,
    312,
    164,
    nullptr,
    kControls,
    static_cast<int>(std::size(kControls)),
};
