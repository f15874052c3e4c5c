// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Template 263: the Setup page. The window behaviour switches run across
// the top, the keeping of unsent notes beside the first, the desktop's
// notifications and tray icon beside the two short ones; below them the clearing time of automatic
// replies sits on the left and the beep with its pitch and length in its own group box on the
// right.
#include <iterator>

#include "resources/resource_ids.h"
#include "resources/template_tables.h"

namespace {

using namespace template_style;

const ControlTemplate kControls[] = {
    {SETUP_CLOSE_AFTER_SEND, WC_BUTTON, "Close window after SEND", kCheckBox, 4, 88, 114, 9,
     nullptr},
    {SETUP_KEEP_UNDELIVERED, WC_BUTTON, "Keep unsent notes", kCheckBox, 118, 88, 88, 9, nullptr},
    {SETUP_CLOSE_AFTER_REPLY, WC_BUTTON, "Close window after REPLY", kCheckBox, 4, 79, 200, 9,
     nullptr},
    {SETUP_POPUP, WC_BUTTON, "Popup Jotnet on Receive", kCheckBox, 4, 70, 112, 9, nullptr},
    {SETUP_NOTIFY, WC_BUTTON, "Notifications", kCheckBox, 118, 70, 88, 9, nullptr},
    {SETUP_ARE_YOU_SURE, WC_BUTTON, "Display 'Are You Sure Prompts'", kCheckBox, 4, 61, 200, 9,
     nullptr},
    {SETUP_MINI_ICON, WC_BUTTON, "Mini ICON when shrunk", kCheckBox, 4, 52, 112, 9, nullptr},
    {SETUP_TRAY_ICON, WC_BUTTON, "Icon in the tray", kCheckBox, 118, 52, 88, 9, nullptr},
    {SETUP_CLEAR_AUTO_LABEL, WC_STATIC, "Seconds to clear AutoReply's", kParagraph, 4, 24, 106, 18,
     nullptr},
    {SETUP_CLEAR_AUTO, WC_SPINBUTTON, "", kSpinButton, 4, 8, 44, 12, nullptr},
    {SETUP_BEEP_GROUP, WC_STATIC, "Beep on Receive", kGroupBox, 114, 2, 92, 48, nullptr},
    {SETUP_BEEP, WC_BUTTON, "Beep", kCheckBox, 120, 30, 80, 9, nullptr},
    {SETUP_FREQUENCY_LABEL, WC_STATIC, "Frequency", kCentredLineText, 119, 17, 45, 11, nullptr},
    {SETUP_FREQUENCY, WC_SPINBUTTON, "", kDigitSpinButton, 165, 17, 37, 11, nullptr},
    {SETUP_DURATION_LABEL, WC_STATIC, "Duration", kCentredLineText, 119, 4, 45, 11, nullptr},
    {SETUP_DURATION, WC_SPINBUTTON, "", kSpinButton, 165, 4, 37, 11, nullptr},
};

}  // namespace

const DialogTemplate kSetupPageTemplate = {
    DLG_SETUP_PAGE,
    "",
    template_style::kPageFrame,
    210,
    101,
    nullptr,
    kControls,
    static_cast<int>(std::size(kControls)),
    WindowRole::Page,
    "Setup",
};
