// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/win/window.h"

#include <QTimer>

// Gives windows their default behaviour: messages get the answer 0, text is kept as the widget's
// title, and destruction drops the timers before the widget.
Window::Window(WindowKind windowKind, ULONG windowId) : id(windowId), kind(windowKind) {}

Window::~Window() {
  timers.clear();
  delete widget.data();
}

MRESULT Window::Message(ULONG, MPARAM, MPARAM) {
  return 0;
}

void Window::SetText(const QString& text) {
  if (widget)
    widget->setWindowTitle(text);
}

QString Window::Text() const {
  return widget ? widget->windowTitle() : QString();
}
