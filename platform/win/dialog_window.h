// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Internal to the window layer: a dialog window, the frame of a template
// with its controls, run by the program's dialog procedure.
#pragma once

#include <QFont>
#include <QString>

#include "platform/win/frame_window.h"

// What a modal loop learns of its dialog's dismissal. It lives in the loop,
// so that it outlives a dialog destroyed inside its own loop.
struct ModalOutcome {
  bool dismissed = false;
  ULONG result = DID_ERROR;
};

class DialogWindow : public FrameWindow {
 public:
  DialogWindow(const DialogTemplate& dialogTemplate, PFNWP dialogProc);

  // The default dialog procedure, which the program's procedures fall
  // through to (WinDefDlgProc): the class procedure of every dialog.
  MRESULT Message(ULONG msg, MPARAM mp1, MPARAM mp2) override;
  void SetText(const QString& text) override;
  QString Text() const override;

  // Enter in the dialog presses this button.
  void PressDefaultButton();
  void SetDefaultButton(HWND button);
  HWND DefaultButton() const { return defaultButton_; }

  // Asks the window manager for what the frame flags and the frame controls
  // now on the frame call for, and no more: the Qt window flags of the
  // title bar, system menu (with its close command) and the minimise and
  // maximise buttons, and a fixed size unless the frame has a sizing border
  // or its maximise button (window managers offer no maximise button on a
  // window of fixed size).
  void UpdateFrameFlags();
  // Gives the window a fixed size (its present one) or lets it be sized.
  void SetFixedSize(bool fixed);

  QFont dialogFont;
  HWND initialFocus = 0;
  bool focusPlaced = false;

  void WidenForTitle(const QString& title);

  // Modal processing.
  // Records the result, tells the modal loop under way, and hides the
  // dialog.
  void Dismiss(ULONG outcome);
  bool dismissed = false;
  ULONG result = DID_ERROR;
  bool inModalLoop = false;
  ModalOutcome* modalOutcome = nullptr;

 private:
  HWND defaultButton_ = 0;
  // The title as the program set it. An empty title is shown as one blank,
  // since Qt would otherwise show the application's name in its place.
  QString title_;
};

// The dialog a control belongs to (its nearest dialog ancestor), or null.
DialogWindow* OwningDialog(HWND control);

// The top-level dialog that hwnd (a control, a page or a dialog) is part
// of, or null.
DialogWindow* TopLevelDialog(HWND hwnd);

// Posts the help request for F1 in dialog.
void RequestHelp(HWND dialog);
