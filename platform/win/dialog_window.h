// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Internal to the window layer: a dialog window, the frame of a template
// with its controls, run by the program's dialog procedure.
#pragma once

#include <QFont>
#include <QRect>
#include <QWidget>
#include <vector>

#include "platform/win/window.h"

class DialogWindow : public Window {
 public:
  DialogWindow(const DialogTemplate& dialogTemplate, PFNWP dialogProc);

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
  // The frame controls now on the frame, as the frame flags that call for
  // them: FCF_SYSMENU, FCF_MINBUTTON, FCF_MAXBUTTON.
  ULONG FrameControlsOnFrame() const;
  // Gives the window a fixed size (its present one) or lets it be sized.
  void SetFixedSize(bool fixed);
  bool TopLevel() const { return parent == HWND_DESKTOP; }

  const ULONG frameFlags;
  QFont dialogFont;
  HWND initialFocus = 0;
  bool focusPlaced = false;

  void WidenForTitle(const QString& title);

  // Modal processing.
  bool dismissed = false;
  ULONG result = DID_ERROR;
  bool inModalLoop = false;

  // The frame state kept by the layer: 0 until the first change, then one of
  // SWP_MINIMIZE, SWP_MAXIMIZE, SWP_RESTORE.
  ULONG frameState = 0;
  // Set while the layer itself changes the Qt window state.
  bool applyingState = false;
  // Where a restore goes back to once the frame is minimised or maximised.
  QRect restoreGeometry;
  // The geometry the program or the user last gave the window. A window
  // manager carries out its own maximise before it reports it, by moving
  // and sizing the window; that is no move of the user's, and the layer puts
  // the window back here before it takes up the state change.
  QRect settledGeometry;
  // The geometry the program (or the layer) last gave the window itself.
  QRect placedGeometry;
  // State changes of the window manager's that wait to be taken up, and
  // whether a look at the manager's latest geometry is queued.
  int managerStatesPending = 0;
  bool managerGeometryPending = false;

 private:
  HWND defaultButton_ = 0;
  // The title as the program set it. An empty title is shown as one blank,
  // since Qt would otherwise show the application's name in its place.
  QString title_;
};

// The QWidget of a dialog: turns the frame's and the surface's Qt input
// into the program's messages.
class DialogWidget : public QWidget {
 public:
  explicit DialogWidget(QWidget* parent);

  // Controls keep their distance from the dialog's bottom edge, as their
  // positions are given from the lower left: a dialog made lower cuts off
  // its top. A dialog larger than its template moves and grows each control
  // by its share of the growth (ControlSizing). Called whenever the
  // dialog's size may have changed.
  void KeepControlsAtBottom();
  // The client area's size as the template gives it.
  void SetTemplateSize(const QSize& size) { templateSize_ = size; }
  QSize TemplateSize() const { return templateSize_; }

  // A top-level frame without a sizing border keeps the size the program
  // gives it; the user cannot drag it. A frame with its maximise button on
  // it stays sizeable so that window managers keep offering that button
  // (DialogWindow::UpdateFrameFlags).
  bool FixedSize() const { return fixedSize_; }
  void SetFixedSizeFrame(bool fixed) { fixedSize_ = fixed; }
  // The height of the title bar above the widget, counted in the window's
  // height (0 for pages and frames without a title bar).
  int TitleBarHeight() const { return titleBarHeight_; }
  void SetTitleBarHeight(int height) { titleBarHeight_ = height; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void changeEvent(QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  DialogWindow* Dialog() const;
  MPARAM PointerPosition(const QPoint& position) const;
  // Asks the window for its popup menu at the control with the focus.
  void RequestMenuAtFocus();
  void FollowGeometry(bool fromWindowSystem, bool moved);

  QSize placedSize_;  // The size the controls are placed for.
  QSize templateSize_;
  bool fixedSize_ = false;
  int titleBarHeight_ = 0;
};

// The dialog a control belongs to (its nearest dialog ancestor), or null.
DialogWindow* OwningDialog(HWND control);

// Called through the event loop (frame.cpp) when the Qt window state
// changed under the window manager's hand.
void WindowManagerStateChanged(HWND dialog, Qt::WindowStates newState);
// Called through the event loop (frame.cpp) after the window system moved
// or sized a top-level dialog: a move of the user's is reported as WM_MOVE,
// the manager's own geometry around a state change is not.
void WindowManagerMoved(HWND dialog);

// The top-level dialog that hwnd (a control, a page or a dialog) is part
// of, or null.
DialogWindow* TopLevelDialog(HWND hwnd);

// Posts the help request for F1 in dialog.
void RequestHelp(HWND dialog);
