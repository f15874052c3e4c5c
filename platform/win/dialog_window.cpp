// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/win/dialog_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QWindow>
#include <algorithm>

#include "platform/win/frame_geometry.h"
#include "platform/win/frame_state.h"
#include "platform/win/message_queue.h"
#include "platform/win/text_codec.h"
#include "platform/win/window_table.h"

namespace {

HelpRequestHandler helpHandler = nullptr;

}  // namespace

void WinSetHelpRequestHandler(HelpRequestHandler handler) {
  helpHandler = handler;
}

DialogWindow::DialogWindow(const DialogTemplate& dialogTemplate, PFNWP dialogProc)
    : FrameWindow(dialogTemplate.id, dialogTemplate.frameFlags) {
  procedure = dialogProc;
  windowClass = WC_FRAME;
}

void DialogWindow::SetText(const QString& text) {
  title_ = text;
  if (!widget)
    return;
  // A title bar has one line: line ends and other control characters that a
  // title may carry (a time stamp's trailing line feed) show as blanks.
  QString shown = text;
  for (QChar& character : shown) {
    if (character.category() == QChar::Other_Control)
      character = QLatin1Char(' ');
  }
  widget->setWindowTitle(shown.isEmpty() ? QStringLiteral(" ") : shown);
  WidenForTitle(shown);
}

// Window managers cut a title that does not fit between the frame's icon
// and its buttons: the window is made wide enough for its title, in a bold
// face as title bars draw it, as far as the screen allows.
void DialogWindow::WidenForTitle(const QString& title) {
  auto* dialogWidget = dynamic_cast<DialogWidget*>(widget.data());
  if (dialogWidget == nullptr || !TopLevel() || !(frameFlags & FCF_TITLEBAR))
    return;
  QFont bold = QApplication::font();
  bold.setBold(true);
  constexpr int kFrameButtons = 4;  // The icon, minimise, maximise, close.
  const int barHeight = std::max(dialogWidget->TitleBarHeight(), 16);
  const int needed =
      QFontMetrics(bold).horizontalAdvance(title) + kFrameButtons * barHeight + barHeight;
  const QScreen* screen = widget->screen();
  const int most = screen != nullptr ? screen->availableGeometry().width() : needed;
  const int width = std::min(needed, most);
  if (width <= widget->width())
    return;
  const SWP place = PositionOf(widget);
  PlaceWidget(widget, place.x, place.y, width, place.cy);
}

QString DialogWindow::Text() const {
  return title_;
}

void DialogWindow::PressDefaultButton() {
  Window* button = WindowTable::Instance().Find(defaultButton_);
  if (button == nullptr || button->destroying)
    return;
  auto* pushButton = qobject_cast<QPushButton*>(button->widget.data());
  if (pushButton != nullptr && pushButton->isEnabled() && pushButton->isVisibleTo(widget))
    pushButton->click();
}

void DialogWindow::SetDefaultButton(HWND button) {
  if (Window* old = WindowTable::Instance().Find(defaultButton_)) {
    if (auto* pushButton = qobject_cast<QPushButton*>(old->widget.data()))
      pushButton->setDefault(false);
  }
  defaultButton_ = button;
  if (Window* current = WindowTable::Instance().Find(button)) {
    if (auto* pushButton = qobject_cast<QPushButton*>(current->widget.data()))
      pushButton->setDefault(true);
  }
}

void DialogWindow::UpdateFrameFlags() {
  if (!widget || !TopLevel())
    return;
  const ULONG onFrame = FrameControlsOnFrame();
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint;
  if (frameFlags & FCF_TITLEBAR)
    flags |= Qt::WindowTitleHint;
  if (onFrame & FCF_SYSMENU)
    flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (onFrame & FCF_MINBUTTON)
    flags |= Qt::WindowMinimizeButtonHint;
  if (onFrame & FCF_MAXBUTTON)
    flags |= Qt::WindowMaximizeButtonHint;
  SetFixedSize(!(frameFlags & FCF_SIZEBORDER) && !(onFrame & FCF_MAXBUTTON));
  if (widget->windowFlags() == flags)
    return;
  // QWidget::setWindowFlags would unmap a shown window and map it again; a
  // window manager that sees it mapped again before the geometry the layer
  // just gave it keeps it at its old size. The native window takes the new
  // flags in place instead.
  if (QWindow* native = widget->windowHandle()) {
    widget->overrideWindowFlags(flags);
    native->setFlags(flags);
  } else {
    // Qt keeps a window's position across new flags as one that counts the
    // window manager's frame; the geometry given again is the client's.
    const QRect geometry = widget->geometry();
    widget->setWindowFlags(flags);
    widget->setGeometry(geometry);
  }
}

void DialogWindow::SetFixedSize(bool fixed) {
  auto* dialogWidget = dynamic_cast<DialogWidget*>(widget.data());
  if (dialogWidget == nullptr || dialogWidget->FixedSize() == fixed)
    return;
  dialogWidget->SetFixedSizeFrame(fixed);
  if (fixed) {
    widget->setFixedSize(widget->size());
  } else {
    // A frame with a sizing border is never made smaller than its template.
    widget->setMinimumSize((frameFlags & FCF_SIZEBORDER) ? dialogWidget->TemplateSize()
                                                         : QSize(0, 0));
    widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
}

DialogWindow* OwningDialog(HWND control) {
  WindowTable& table = WindowTable::Instance();
  for (Window* window = table.Find(control); window != nullptr;
       window = table.Find(window->parent)) {
    if (auto* dialog = dynamic_cast<DialogWindow*>(window))
      return dialog;
    if (window->parent == window->hwnd)
      break;
  }
  return nullptr;
}

DialogWindow* TopLevelDialog(HWND hwnd) {
  WindowTable& table = WindowTable::Instance();
  for (Window* window = table.Find(hwnd); window != nullptr; window = table.Find(window->parent)) {
    if (auto* dialog = dynamic_cast<DialogWindow*>(window); dialog != nullptr && dialog->TopLevel())
      return dialog;
    if (window->parent == window->hwnd)
      break;
  }
  return nullptr;
}

void RequestHelp(HWND dialog) {
  if (helpHandler == nullptr)
    return;
  DialogWindow* window = WindowTable::Instance().FindAs<DialogWindow>(dialog);
  if (window == nullptr || !window->widget)
    return;
  HWND focus = 0;
  if (Window* focused = WindowTable::Instance().FindByWidget(window->widget->focusWidget())) {
    if (focused != window)
      focus = focused->hwnd;
  }
  helpHandler(dialog, focus);
}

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
