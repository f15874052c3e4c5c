// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/win/controls/control.h"

#include "platform/win/message_queue.h"
#include "platform/win/window_table.h"

// Fills a control's common fields from its template, picks the factory for the template's window
// class and sends notifications to the owner. CreateControl lets the factory build the widget
// first and then sets font, geometry, visibility, enabled state and focus policy, so these
// override what the factory left there. Notify ends in NotifyValue, which sends WM_CONTROL.
Control::Control(const ControlTemplate& controlTemplate, QWidget* controlWidget)
    : Window(WindowKind::Control, controlTemplate.id) {
  windowClass = controlTemplate.windowClass;
  style = controlTemplate.style;
  sizing = controlTemplate.sizing;
  widget = controlWidget;
}

void Control::Notify(USHORT code, MPARAM notifyData) {
  // Zero stands for "no data" here. A value that may be 0, such as the number of the first row,
  // has to go through NotifyValue, or the owner would get the window handle instead.
  NotifyValue(code, notifyData != 0 ? notifyData : MPFROMHWND(hwnd));
}

void Control::NotifyValue(USHORT code, MPARAM value) {
  BusyGuard busyControl(this);
  WinSendMsg(owner, WM_CONTROL, MPFROM2SHORT(static_cast<USHORT>(id), code), value);
}

std::unique_ptr<Window> CreateControl(const ControlTemplate& controlTemplate, QWidget* parent,
                                      const ControlPlacement& placement) {
  std::unique_ptr<Window> control;
  switch (controlTemplate.windowClass) {
    case WC_BUTTON:
      control = CreateButton(controlTemplate, parent);
      break;
    case WC_STATIC:
      control = CreateStatic(controlTemplate, parent);
      break;
    case WC_ENTRYFIELD:
      control = CreateEntryField(controlTemplate, parent);
      break;
    case WC_MLE:
      control = CreateMultiLineEntry(controlTemplate, parent);
      break;
    case WC_SPINBUTTON:
      control = CreateSpinButton(controlTemplate, parent);
      break;
    case WC_LISTBOX:
      control = CreateListBox(controlTemplate, parent);
      break;
    case WC_CONTAINER:
      control = CreateContainer(controlTemplate, parent);
      break;
    case WC_NOTEBOOK:
      control = CreateNotebook(controlTemplate, parent);
      break;
    case WC_ROWLIST:
      control = CreateRowList(controlTemplate, parent);
      break;
    // Frames have no factory here: control stays null and the caller gets nullptr.
    case WC_FRAME:
      break;
  }
  if (control == nullptr || !control->widget)
    return nullptr;
  control->widget->setFont(placement.font);
  control->widget->setGeometry(placement.geometry);
  control->widget->setVisible(controlTemplate.style & WS_VISIBLE);
  control->widget->setEnabled(!(controlTemplate.style & WS_DISABLED));
  const bool tabStop = controlTemplate.style & WS_TABSTOP;
  // Without WS_TABSTOP the Tab key skips the control, but a click can still focus it. A widget
  // that takes no focus stays that way.
  if (!tabStop && control->widget->focusPolicy() != Qt::NoFocus)
    control->widget->setFocusPolicy(Qt::ClickFocus);
  return control;
}
