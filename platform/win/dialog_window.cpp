// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/win/dialog_window.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <algorithm>

#include "platform/win/frame_geometry.h"
#include "platform/win/frame_widget.h"
#include "platform/win/pointer.h"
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
  auto* dialogWidget = dynamic_cast<FrameWidget*>(widget.data());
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

// What a dialog gets for the messages its procedure leaves alone. Commands
// are ignored, so an Escape (DID_CANCEL) does nothing in a window that does
// not handle it; WM_CLOSE dismisses with DID_CANCEL; the frame's own
// messages are carried out here.
MRESULT DialogWindow::Message(ULONG msg, MPARAM mp1, MPARAM) {
  switch (msg) {
    case WM_CLOSE:
      Dismiss(DID_CANCEL);
      return 0;
    case WM_SETICON:
      if (widget)
        widget->setWindowIcon(PointerIcon(static_cast<HPOINTER>(mp1)));
      return 1;
    case WM_UPDATEFRAME:
      UpdateFrameFlags();
      return 0;
    default:
      return 0;
  }
}

MRESULT WinDefDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  auto* dialog = WindowTable::Instance().FindAs<DialogWindow>(hwnd);
  if (dialog == nullptr || dialog->destroying)
    return 0;
  return dialog->Message(msg, mp1, mp2);
}

void DialogWindow::Dismiss(ULONG outcome) {
  dismissed = true;
  result = outcome;
  if (modalOutcome != nullptr) {
    modalOutcome->dismissed = true;
    modalOutcome->result = outcome;
  }
  if (widget)
    widget->hide();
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
  auto* dialogWidget = dynamic_cast<FrameWidget*>(widget.data());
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
