// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window thread's loop under a flood of posted messages: the window
// system's own events (input, painting) are still handled while posts wait.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <thread>

#include "dialog/dialog.h"
#include "resources/resource_ids.h"
#include "tests/shell/shell_test_support.h"
#include "windows/close_only_dialog.h"

namespace {

using shell_test::PumpUntil;

constexpr ULONG SLOW_MESSAGE = WM_USER + 50;
constexpr int POSTED = 300;

int Handled = 0;

// Each posted message holds the thread a millisecond, as a window being
// made for a note does.
MRESULT SlowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == SLOW_MESSAGE) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ++Handled;
    return 0;
  }
  return CloseOnlyDialogProc(hwnd, msg, mp1, mp2);
}

class MessageLoop : public shell_test::ProgramDirTest {};

TEST_F(MessageLoop, HandlesTheWindowSystemsEventsWhilePostedMessagesWait) {
  ClearQueue();
  Handled = 0;
  const HWND window = OpenDialog(DLG_ABOUT, SlowProc, HWND_DESKTOP, nullptr);
  ASSERT_NE(window, 0u);
  for (int i = 0; i < POSTED; ++i) {
    ASSERT_TRUE(WinPostMsg(window, SLOW_MESSAGE, MPVOID, MPVOID));
  }
  // Stands for a key press or a repaint: an event of the window system
  // itself, queued after every post.
  int handledWhenDelivered = -1;
  QTimer::singleShot(0, QCoreApplication::instance(), [&] { handledWhenDelivered = Handled; });
  ASSERT_TRUE(PumpUntil([] { return Handled == POSTED; }));
  EXPECT_GE(handledWhenDelivered, 0);
  EXPECT_LT(handledWhenDelivered, POSTED) << "delivered only once every post was handled";
  WinDestroyWindow(window);
}

}  // namespace
