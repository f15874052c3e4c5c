// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The alarm: the system beep, counted for the tests.
#include <QApplication>
#include <atomic>

#include "platform/win/test_seams.h"

namespace {

std::atomic<int> alarmCount{0};

}  // namespace

BOOL WinAlarm(HWND, ULONG) {
  ++alarmCount;
  if (QApplication::instance() != nullptr)
    QApplication::beep();
  return 1;
}

int WinQueryAlarmCount() {
  return alarmCount.load();
}
