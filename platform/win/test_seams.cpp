// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/win/test_seams.h"

#include <QDeadlineTimer>
#include <QTimer>

#include "platform/win/message_queue.h"
#include "platform/win/window_table.h"

QWidget* WinQueryWidget(HWND hwnd) {
  Window* window = WindowTable::Instance().Find(hwnd);
  return window != nullptr ? window->widget.data() : nullptr;
}

HWND WinWindowFromWidget(const QWidget* widget) {
  Window* window = WindowTable::Instance().FindByWidget(widget);
  return window != nullptr ? window->hwnd : 0;
}

bool WinPumpUntil(bool (*done)(void* context), void* context, int timeoutMilliseconds) {
  const QDeadlineTimer deadline(timeoutMilliseconds);
  // Wakes the loop's wait now and then, so that the deadline is seen.
  QTimer tick;
  tick.start(20);
  RunNestedLoop([&] { return done(context) || deadline.hasExpired(); }, AtQuit::KeepRunning);
  // Asked afresh, since the loop may also have ended because the deadline passed.
  return done(context);
}
