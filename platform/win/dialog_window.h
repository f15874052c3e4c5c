// Internal to the window layer: a dialog window, the frame of a template
// with its controls, run by the program's dialog procedure.
#pragma once

#include <QFont>
#include <QRect>
#include <QWidget>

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

  // Applies the Qt window flags that the frame flags and the frame controls
  // now on the frame call for.
  void UpdateFrameFlags();
  bool TopLevel() const { return parent == HWND_DESKTOP; }

  const ULONG frameFlags;
  QFont dialogFont;
  HWND initialFocus = 0;
  bool focusPlaced = false;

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
  // its top. Called whenever the dialog's height may have changed.
  void KeepControlsAtBottom();

  // A top-level frame without a sizing border keeps the size the program
  // gives it; the user cannot drag it. A frame with a maximise button stays
  // sizeable so that window managers keep offering that button.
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
  void changeEvent(QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  DialogWindow* Dialog() const;
  MPARAM PointerPosition(const QPoint& position) const;

  int placedHeight_ = -1;  // The height the controls are placed for.
  bool fixedSize_ = false;
  int titleBarHeight_ = 0;
};

// The dialog a control belongs to (its nearest dialog ancestor), or null.
DialogWindow* OwningDialog(HWND control);

// Called by frame.cpp when the Qt window state changed under the window
// manager's hand.
void WindowManagerStateChanged(HWND dialog, Qt::WindowStates newState);

// Posts the help request for F1 in dialog.
void RequestHelp(HWND dialog);
