// Keyboard focus by handle.
#include <QApplication>

#include "platform/win/window_table.h"

BOOL WinSetFocus(HWND, HWND hwnd) {
  Window* window = WindowTable::Instance().Find(hwnd);
  if (window == nullptr || window->destroying || !window->widget)
    return 0;
  if (window->widget->isWindow())
    window->widget->activateWindow();
  window->widget->setFocus(Qt::OtherFocusReason);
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
