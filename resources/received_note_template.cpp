// Template 259: the received-note window. Its title is filled in with the
// note's number, and the name group box with the sender's name.
#include <iterator>

#include "resources/resource_ids.h"
#include "resources/template_tables.h"

namespace {

using namespace template_style;

const ControlTemplate kControls[] = {
    {RECEIVED_FROM_GROUP, WC_STATIC, "Note From:", kGroupBox, 8, 94, 200, 21, nullptr},
    {RECEIVED_HOST, WC_STATIC, "", kText, 16, 99, 184, 8, nullptr},
    {RECEIVED_NOTE, WC_MLE, "", kViewer, 16, 31, 184, 47, nullptr},
    {RECEIVED_CLOSE, WC_BUTTON, "Close", kDefaultButton, 168, 5, 40, 14, nullptr},
    {RECEIVED_REPLY, WC_BUTTON, "Reply", kPushButton, 120, 5, 40, 14, nullptr},
    {RECEIVED_REPLY_INCLUDE, WC_BUTTON, "Reply Include", kPushButton, 50, 5, 65, 14, nullptr},
    {RECEIVED_NAME_GROUP, WC_STATIC, "Host", kGroupBox, 8, 26, 200, 62, nullptr},
};

}  // namespace

const DialogTemplate kReceivedNoteTemplate = {
    DLG_RECEIVED_NOTE,
    "",
    template_style::kNoteFrame,
    221,
    120,
    nullptr,
    kControls,
    static_cast<int>(std::size(kControls)),
};
