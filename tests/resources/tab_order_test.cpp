// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Every window of the program is made with its controls in the order they
// stand on the screen, top to bottom and left to right: Tab walks them in
// that order, and the window's children come in that order, a group box
// before the controls it frames.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <ostream>
#include <vector>

#include "platform/win/pmwin.h"
#include "platform/win/test_seams.h"
#include "resources/resource_ids.h"

namespace {

using Ids = std::vector<ULONG>;

struct TabCase {
  ULONG templateId;
  Ids tabOrder;  // From the first control that takes the focus.
};

void PrintTo(const TabCase& c, std::ostream* out) {
  *out << "template " << c.templateId;
}

// A page template is loaded as a window of its own here: the order is the
// template's, wherever the window stands.
HWND LoadShown(ULONG templateId) {
  const HWND dialog =
      WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, WinDefDlgProc, NULLHANDLE, templateId, nullptr);
  if (dialog != 0) {
    WinShowWindow(dialog, 1);
    QApplication::setActiveWindow(WinQueryWidget(dialog));
  }
  return dialog;
}

ULONG FocusedId() {
  return WinQueryWindowUShort(WinQueryFocus(HWND_DESKTOP), QWS_ID);
}

// The controls Tab reaches from the first one, until it comes back round.
Ids TabWalk(HWND dialog, ULONG first, bool backwards = false) {
  Ids seen;
  if (!WinSetFocus(HWND_DESKTOP, WinWindowFromID(dialog, first))) {
    return seen;
  }
  for (int step = 0; step < 32; ++step) {
    seen.push_back(FocusedId());
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr) {
      break;
    }
    QKeyEvent tab(QEvent::KeyPress, backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                  backwards ? Qt::ShiftModifier : Qt::NoModifier);
    QApplication::sendEvent(focus, &tab);
    if (FocusedId() == first) {
      break;
    }
  }
  return seen;
}

class TabOrder : public testing::TestWithParam<TabCase> {};

TEST_P(TabOrder, TabAndShiftTabFollowTheScreen) {
  const TabCase& c = GetParam();
  const HWND dialog = LoadShown(c.templateId);
  ASSERT_NE(dialog, 0u);
  EXPECT_EQ(TabWalk(dialog, c.tabOrder.front()), c.tabOrder);
  Ids backwards(c.tabOrder.rbegin(), c.tabOrder.rend());
  backwards.insert(backwards.begin(), c.tabOrder.front());
  backwards.pop_back();
  EXPECT_EQ(TabWalk(dialog, c.tabOrder.front(), true), backwards);
  WinDestroyWindow(dialog);
}

INSTANTIATE_TEST_SUITE_P(
    EveryTemplate, TabOrder,
    testing::Values(
        TabCase{DLG_MAIN,
                {MAIN_STATUS_LIST, MAIN_SEND, MAIN_CONFIG, MAIN_CLEAR, MAIN_EXIT, MAIN_ABOUT}},
        TabCase{DLG_SEND_NOTE, {SEND_NOTE_NAMES, SEND_NOTE_TEXT, SEND_NOTE_SEND, SEND_NOTE_CLOSE}},
        // A notebook without pages takes no focus.
        TabCase{DLG_CONFIG, {CONFIG_PAGE_LIST, CONFIG_DONE}},
        TabCase{DLG_RECEIVED_NOTE,
                {RECEIVED_NOTE, RECEIVED_REPLY_INCLUDE, RECEIVED_REPLY, RECEIVED_CLOSE}},
        TabCase{DLG_REPLY, {REPLY_TEXT, REPLY_SEND, REPLY_CANCEL}},
        TabCase{DLG_USER_PAGE, {USER_NAME}},
        TabCase{DLG_DEBUG_PAGE, {DEBUG_LOG_NOTES, DEBUG_DEBUG_LOG, DEBUG_STATUS, DEBUG_LINES}},
        TabCase{DLG_SETUP_PAGE,
                {SETUP_CLOSE_AFTER_SEND, SETUP_KEEP_UNDELIVERED, SETUP_CLOSE_AFTER_REPLY,
                 SETUP_POPUP, SETUP_NOTIFY, SETUP_ARE_YOU_SURE, SETUP_MINI_ICON, SETUP_TRAY_ICON,
                 SETUP_CLEAR_AUTO, SETUP_BEEP, SETUP_FREQUENCY, SETUP_DURATION}},
        TabCase{DLG_NAMES_PAGE,
                {NAMES_NAME, NAMES_ADD, NAMES_HOST, NAMES_DELETE, NAMES_PORT, NAMES_PORT_6711,
                 NAMES_MODIFY, NAMES_SORT, NAMES_LAST_NAME_FIRST, NAMES_REVERSE_LOOKUP,
                 NAMES_NETWORK, NAMES_LIST}},
        TabCase{DLG_AUTOREPLY_DISPLAY, {AUTOREPLY_TEXT, AUTOREPLY_CLOSE}},
        TabCase{
            DLG_AUTOREPLY_PAGE,
            {AUTO_PAGE_ENABLE, AUTO_PAGE_VERSION, AUTO_PAGE_TIME, AUTO_PAGE_NAME, AUTO_PAGE_TEXT}},
        TabCase{DLG_THREADS_PAGE, {THREADS_COUNT}}),
    [](const testing::TestParamInfo<TabCase>& info) {
      return "Template" + std::to_string(info.param.templateId);
    });

// The ids of the dialog's children in the order the window holds them.
Ids ChildOrder(HWND dialog) {
  Ids ids;
  for (QObject* child : WinQueryWidget(dialog)->children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (widget == nullptr || widget->isWindow()) {
      continue;
    }
    for (ULONG id = 1000; id < 1100; ++id) {
      if (const HWND control = WinWindowFromID(dialog, id);
          control != 0 && WinQueryWidget(control) == widget) {
        ids.push_back(id);
      }
    }
  }
  return ids;
}

TEST(ScreenOrder, ChildrenComeInScreenOrderEachGroupBoxBeforeWhatItFrames) {
  const struct {
    ULONG templateId;
    Ids children;
  } cases[] = {
      {DLG_RECEIVED_NOTE,
       {RECEIVED_FROM_GROUP, RECEIVED_HOST, RECEIVED_NAME_GROUP, RECEIVED_NOTE,
        RECEIVED_REPLY_INCLUDE, RECEIVED_REPLY, RECEIVED_CLOSE}},
      {DLG_SEND_NOTE,
       {SEND_NOTE_TO_LABEL, SEND_NOTE_NAMES, SEND_NOTE_TEXT_LABEL, SEND_NOTE_TEXT, SEND_NOTE_STATUS,
        SEND_NOTE_SEND, SEND_NOTE_CLOSE}},
      // The beep group stands beside the left column as one block, its top
      // above the label of the clearing time.
      {DLG_SETUP_PAGE,
       {SETUP_CLOSE_AFTER_SEND, SETUP_KEEP_UNDELIVERED, SETUP_CLOSE_AFTER_REPLY, SETUP_POPUP,
        SETUP_NOTIFY, SETUP_ARE_YOU_SURE, SETUP_MINI_ICON, SETUP_TRAY_ICON, SETUP_CLEAR_AUTO_LABEL,
        SETUP_CLEAR_AUTO, SETUP_BEEP_GROUP, SETUP_BEEP, SETUP_FREQUENCY_LABEL, SETUP_FREQUENCY,
        SETUP_DURATION_LABEL, SETUP_DURATION}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "template " << c.templateId);
    const HWND dialog = LoadShown(c.templateId);
    ASSERT_NE(dialog, 0u);
    EXPECT_EQ(ChildOrder(dialog), c.children);
    WinDestroyWindow(dialog);
  }
}

}  // namespace
