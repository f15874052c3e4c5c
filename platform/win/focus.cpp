// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Keyboard focus by handle.
#include <QApplication>
#include <vector>

#include "platform/win/dialog_window.h"
#include "platform/win/window_table.h"

// Until its window is first shown, the control is the one to have the focus
// then: a window shown gives the focus to its first tab stop otherwise.
BOOL WinSetFocus(HWND, HWND hwnd) {
  Window* window = WindowTable::Instance().Find(hwnd);
  if (window == nullptr || window->destroying || !window->widget)
    return 0;
  if (DialogWindow* dialog = TopLevelDialog(hwnd); dialog != nullptr && !dialog->focusPlaced)
    dialog->initialFocus = hwnd;
  if (window->widget->isWindow())
    window->widget->activateWindow();
  window->widget->setFocus(Qt::OtherFocusReason);
  return 1;
}

BOOL WinSetDlgTabOrder(HWND dialog, const ULONG* ids, ULONG count) {
  std::vector<QWidget*> widgets;
  for (ULONG i = 0; i < count; ++i) {
    Window* control = WindowTable::Instance().Find(WinWindowFromID(dialog, ids[i]));
    if (control == nullptr || control->destroying || !control->widget)
      return 0;
    widgets.push_back(control->widget);
  }
  for (std::size_t i = 1; i < widgets.size(); ++i)
    QWidget::setTabOrder(widgets[i - 1], widgets[i]);
  return 1;
}

// The control with the focus: Qt's focus widget, or, while no window of
// the program is active, the focus widget of the last window that had one.
HWND WinQueryFocus(HWND) {
  QWidget* focus = QApplication::focusWidget();
  if (focus == nullptr) {
    if (QWidget* active = QApplication::activeWindow())
      focus = active->focusWidget();
  }
  Window* window = WindowTable::Instance().FindByWidget(focus);
  return window != nullptr && !window->destroying ? window->hwnd : 0;
}
