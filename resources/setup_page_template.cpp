// Template 263: the Setup page. The window behaviour switches and the
// clearing time of automatic replies run down the left; the beep with its
// pitch and length sits in its own group box on the right.
#include <iterator>

#include "resources/resource_ids.h"
#include "resources/template_tables.h"

namespace {

using namespace template_style;

const ControlTemplate kControls[] = {
    {SETUP_CLOSE_AFTER_SEND, WC_BUTTON, "Close window after SEND", kCheckBox, 4, 86, 124, 10,
     nullptr},
    {SETUP_CLOSE_AFTER_REPLY, WC_BUTTON, "Close window after REPLY", kCheckBox, 4, 74, 124, 10,
     nullptr},
    {SETUP_POPUP, WC_BUTTON, "Popup Jotnet on Receive", kCheckBox, 4, 62, 124, 10, nullptr},
    {SETUP_ARE_YOU_SURE, WC_BUTTON, "Display 'Are You Sure Prompts'", kCheckBox, 4, 50, 124, 10,
     nullptr},
    {SETUP_MINI_ICON, WC_BUTTON, "Mini ICON when shrunk", kCheckBox, 4, 38, 124, 10, nullptr},
    {SETUP_CLEAR_AUTO_LABEL, WC_STATIC, "Seconds to clear AutoReply's", kText, 4, 22, 124, 9,
     nullptr},
    {SETUP_CLEAR_AUTO, WC_SPINBUTTON, "", kSpinButton, 4, 8, 44, 12, nullptr},
    {SETUP_BEEP_GROUP, WC_STATIC, "Beep on Receive", kGroupBox, 132, 8, 74, 88, nullptr},
    {SETUP_BEEP, WC_BUTTON, "Beep", kCheckBox, 140, 72, 58, 10, nullptr},
    {SETUP_FREQUENCY_LABEL, WC_STATIC, "Frequency", kText, 140, 58, 58, 8, nullptr},
    {SETUP_FREQUENCY, WC_SPINBUTTON, "", kDigitSpinButton, 140, 45, 58, 12, nullptr},
    {SETUP_DURATION_LABEL, WC_STATIC, "Duration", kText, 140, 32, 58, 8, nullptr},
    {SETUP_DURATION, WC_SPINBUTTON, "", kSpinButton, 140, 19, 58, 12, nullptr},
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
};
