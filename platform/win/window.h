// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Internal to the window layer: the layer's window object, what a handle
// stands for.
//
// Every window of the program (dialog frames, their controls, the frame
// controls, menus, the desktop and the object window) is one of these,
// kept by the WindowTable under its handle. Controls override Message() to
// answer the messages of their class; dialogs run the program's procedure.
#pragma once

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <map>
#include <memory>

#include "platform/win/pmwin.h"

enum class WindowKind { Desktop, Object, Dialog, Control, FrameControl, Menu };

class Window {
 public:
  Window(WindowKind kind, ULONG id);
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // The class procedure: what the window does with a message when it has
  // no program procedure. Controls answer their messages here.
  virtual MRESULT Message(ULONG msg, MPARAM mp1, MPARAM mp2);
  virtual void SetText(const QString& text);
  virtual QString Text() const;

  // Called once the window has a handle (controls connect their Qt signals
  // here, capturing the handle rather than the object).
  virtual void Attached() {}

  HWND hwnd = 0;
  HWND parent = 0;
  HWND owner = 0;
  ULONG id;
  const WindowKind kind;
  WindowClass windowClass = WC_FRAME;
  ULONG style = 0;
  // A control's share of its dialog's growth (dialog_template.h).
  ControlSizing sizing = {};
  PFNWP procedure = nullptr;
  void* userWord = nullptr;
  // The widget this window shows, or null for windows without one. The
  // window deletes it unless a parent widget has done so already.
  QPointer<QWidget> widget;
  // Calls into this window that are under way (a procedure running, a Qt
  // event of its widget being delivered). A destroyed window is deleted only
  // when no call on it or on its children is under way.
  int busy = 0;
  bool destroying = false;
  std::map<ULONG, std::unique_ptr<QTimer>> timers;
};

// Marks a window busy for the length of a scope.
class BusyGuard {
 public:
  explicit BusyGuard(Window* window) : window_(window) {
    if (window_ != nullptr)
      ++window_->busy;
  }
  ~BusyGuard() {
    if (window_ != nullptr)
      --window_->busy;
  }
  BusyGuard(const BusyGuard&) = delete;
  BusyGuard& operator=(const BusyGuard&) = delete;

 private:
  Window* window_;
};
