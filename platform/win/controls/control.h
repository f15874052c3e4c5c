// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Internal to the window layer: the base of every control. A control
// belongs to a dialog (its owner) and tells that owner about the user's
// actions.
#pragma once

#include <memory>

#include "platform/win/window.h"

class Control : public Window {
 public:
  Control(const ControlTemplate& controlTemplate, QWidget* widget);

 protected:
  // Sends WM_CONTROL (id, code) with this control's handle, or with
  // notifyData when it is given, to the owner.
  void Notify(USHORT code, MPARAM notifyData = 0);
  // Sends WM_CONTROL (id, code) with value as it is, 0 included.
  void NotifyValue(USHORT code, MPARAM value);
};

// Places widget at the control's rectangle and gives it the font.
struct ControlPlacement {
  QRect geometry;
  QFont font;
};

std::unique_ptr<Window> CreateControl(const ControlTemplate& controlTemplate, QWidget* parent,
                                      const ControlPlacement& placement);

// One factory per control class.
std::unique_ptr<Window> CreateButton(const ControlTemplate& controlTemplate, QWidget* parent);
std::unique_ptr<Window> CreateStatic(const ControlTemplate& controlTemplate, QWidget* parent);
std::unique_ptr<Window> CreateEntryField(const ControlTemplate& controlTemplate, QWidget* parent);
std::unique_ptr<Window> CreateMultiLineEntry(const ControlTemplate& controlTemplate,
                                             QWidget* parent);
std::unique_ptr<Window> CreateSpinButton(const ControlTemplate& controlTemplate, QWidget* parent);
std::unique_ptr<Window> CreateListBox(const ControlTemplate& controlTemplate, QWidget* parent);
std::unique_ptr<Window> CreateContainer(const ControlTemplate& controlTemplate, QWidget* parent);
std::unique_ptr<Window> CreateNotebook(const ControlTemplate& controlTemplate, QWidget* parent);
std::unique_ptr<Window> CreateRowList(const ControlTemplate& controlTemplate, QWidget* parent);
