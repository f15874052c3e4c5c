// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Window timers: a QTimer owned by the window posts WM_TIMER (timer id) to
// it at each period; the timers die with the window.
#include <QTimer>
#include <climits>

#include "platform/win/window_table.h"

ULONG WinStartTimer(HAB, HWND hwnd, ULONG id, ULONG milliseconds) {
  Window* window = WindowTable::Instance().Find(hwnd);
  // A period beyond what a timer can hold (a negative count of seconds
  // turned unsigned, say) starts no timer.
  if (window == nullptr || window->destroying || id == 0 || milliseconds > INT_MAX)
    return 0;
  auto timer = std::make_unique<QTimer>();
  timer->setInterval(static_cast<int>(milliseconds));
  QObject::connect(timer.get(), &QTimer::timeout, [hwnd, id] {
    WinPostMsg(hwnd, WM_TIMER, MPFROMSHORT(static_cast<USHORT>(id)), 0);
  });
  timer->start();
  window->timers[id] = std::move(timer);
  return id;
}

BOOL WinStopTimer(HAB, HWND hwnd, ULONG id) {
  Window* window = WindowTable::Instance().Find(hwnd);
  if (window == nullptr)
    return 0;
  return window->timers.erase(id) != 0;
}
