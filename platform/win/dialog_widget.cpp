// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/win/dialog_widget.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QResizeEvent>

#include "platform/win/frame_geometry.h"
#include "platform/win/frame_state.h"
#include "platform/win/message_queue.h"
#include "platform/win/window_table.h"

void DialogWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  KeepControlsAtBottom();
  FollowGeometry(event->spontaneous(), false);
  // A dialog that can be sized lays out its controls anew.
  DialogWindow* dialog = Dialog();
  if (dialog != nullptr && (dialog->frameFlags & FCF_SIZEBORDER)) {
    const QSize old = event->oldSize().isValid() ? event->oldSize() : QSize(0, 0);
    WinSendMsg(dialog->hwnd, WM_SIZE,
               MPFROM2SHORT(static_cast<USHORT>(old.width()), static_cast<USHORT>(old.height())),
               MPFROM2SHORT(static_cast<USHORT>(width()), static_cast<USHORT>(height())));
  }
}

// The layer's own placements are settled at once (and a move is WM_MOVE at
// once, as WinSetWindowPos sends it). The window system's are looked at
// once its events of the moment are all in, since a window manager moves a
// window it maximises before it reports the state.
void DialogWidget::FollowGeometry(bool fromWindowSystem, bool moved) {
  DialogWindow* dialog = Dialog();
  if (dialog == nullptr || !dialog->TopLevel())
    return;
  if (fromWindowSystem) {
    if (dialog->managerGeometryPending)
      return;
    dialog->managerGeometryPending = true;
    const HWND hwnd = dialog->hwnd;
    QMetaObject::invokeMethod(
        this, [hwnd] { WindowManagerMoved(hwnd); }, Qt::QueuedConnection);
    return;
  }
  dialog->placedGeometry = geometry();
  dialog->settledGeometry = geometry();
  if (moved)
    WinSendMsg(dialog->hwnd, WM_MOVE, 0, 0);
}

DialogWindow* DialogWidget::Dialog() const {
  auto* dialog = dynamic_cast<DialogWindow*>(WindowTable::Instance().FindByWidget(this));
  return dialog != nullptr && !dialog->destroying ? dialog : nullptr;
}

MPARAM DialogWidget::PointerPosition(const QPoint& position) const {
  return MPFROM2SHORT(static_cast<USHORT>(position.x()),
                      static_cast<USHORT>(height() - 1 - position.y()));
}

// The frame's close button asks the window; Qt does not close it. The close
// command belongs to the system menu: a frame without it (the main window's
// mini-icon form) has no close, whatever the window manager still offers.
void DialogWidget::closeEvent(QCloseEvent* event) {
  event->ignore();
  DialogWindow* dialog = Dialog();
  if (dialog != nullptr && (!dialog->TopLevel() || (dialog->FrameControlsOnFrame() & FCF_SYSMENU)))
    WinPostMsg(dialog->hwnd, WM_CLOSE, 0, 0);
}

void DialogWidget::keyPressEvent(QKeyEvent* event) {
  DialogWindow* dialog = Dialog();
  if (dialog == nullptr) {
    QWidget::keyPressEvent(event);
    return;
  }
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (!plain)
        break;
      // A page without a default button of its own leaves Enter to the
      // window it is in.
      if (!dialog->TopLevel() && dialog->DefaultButton() == 0)
        break;
      dialog->PressDefaultButton();
      return;
    case Qt::Key_Escape:
      if (!plain)
        break;
      WinPostMsg(dialog->hwnd, WM_COMMAND, MPFROMSHORT(DID_CANCEL),
                 MPFROM2SHORT(CMDSRC_ACCELERATOR, 0));
      return;
    case Qt::Key_F1:
      RequestHelp(dialog->hwnd);
      return;
    case Qt::Key_F10:
      if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::ShiftModifier)
        break;
      RequestMenuAtFocus();
      return;
    default:
      break;
  }
  QWidget::keyPressEvent(event);
}

// Presses on the dialog's surface (not on a control, which takes its own)
// reach the window with the position in its own coordinates.
void DialogWidget::mousePressEvent(QMouseEvent* event) {
  DialogWindow* dialog = Dialog();
  if (dialog != nullptr && event->button() == Qt::RightButton) {
    WinPostMsg(dialog->hwnd, WM_BUTTON2DOWN, PointerPosition(event->position().toPoint()), 0);
    return;
  }
  QWidget::mousePressEvent(event);
}

// The Menu key reaches the window as a context menu event from the
// keyboard, passed up from the control with the focus. Mouse presses are
// taken by mousePressEvent on the surface and by the controls themselves.
void DialogWidget::contextMenuEvent(QContextMenuEvent* event) {
  if (event->reason() != QContextMenuEvent::Keyboard || Dialog() == nullptr) {
    QWidget::contextMenuEvent(event);
    return;
  }
  RequestMenuAtFocus();
}

void DialogWidget::RequestMenuAtFocus() {
  DialogWindow* dialog = Dialog();
  if (dialog == nullptr)
    return;
  QPoint point = rect().center();
  if (QWidget* focus = window()->focusWidget(); focus != nullptr && isAncestorOf(focus))
    point = focus->mapTo(this, focus->rect().center());
  WinPostMsg(dialog->hwnd, WM_CONTEXTMENU, PointerPosition(point), MPFROM2SHORT(0, 1));
}

void DialogWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  DialogWindow* dialog = Dialog();
  if (dialog != nullptr && event->button() == Qt::LeftButton) {
    WinPostMsg(dialog->hwnd, WM_BUTTON1DBLCLK, PointerPosition(event->position().toPoint()), 0);
    return;
  }
  QWidget::mouseDoubleClickEvent(event);
}

// A state change from the window manager is taken up after its event, so
// that the layer's own change of the Qt state does not run inside it.
void DialogWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange)
    return;
  DialogWindow* dialog = Dialog();
  if (dialog == nullptr || dialog->applyingState)
    return;
  // Until the change is taken up, what the manager does to the geometry
  // belongs to it.
  ++dialog->managerStatesPending;
  const HWND hwnd = dialog->hwnd;
  const Qt::WindowStates state = windowState();
  QMetaObject::invokeMethod(
      this, [hwnd, state] { WindowManagerStateChanged(hwnd, state); }, Qt::QueuedConnection);
}

void DialogWidget::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  FollowGeometry(event->spontaneous(), true);
}

void DialogWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (isWindow() && !event->spontaneous())
    KeepFrameOnScreen(this);
  // A page shown in its window (a notebook turned to it) leaves the focus
  // where the user has it: on the page list, or on the button that turned.
  DialogWindow* dialog = Dialog();
  if (dialog == nullptr || dialog->focusPlaced || !isWindow())
    return;
  dialog->focusPlaced = true;
  if (Window* focus = WindowTable::Instance().Find(dialog->initialFocus)) {
    if (focus->widget)
      focus->widget->setFocus(Qt::OtherFocusReason);
  }
}
