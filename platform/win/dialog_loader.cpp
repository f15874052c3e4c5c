// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Templates to windows, and modal processing.
#include <QShortcut>
#include <QWidget>
#include <QWindow>

#include "platform/win/accessibility.h"
#include "platform/win/controls/control.h"
#include "platform/win/dialog_units.h"
#include "platform/win/dialog_widget.h"
#include "platform/win/frame_geometry.h"
#include "platform/win/message_queue.h"
#include "platform/win/screen_order.h"
#include "platform/win/text_codec.h"
#include "platform/win/window_table.h"

namespace {

// A window manager keeps a modal dialog above the window it blocks when it
// knows the one belongs to the other.
void KeepAboveOwner(QWidget* dialog, QWidget* owner) {
  if (dialog == nullptr || owner == nullptr || !dialog->isWindow() || !owner->isWindow())
    return;
  dialog->winId();
  owner->winId();
  if (dialog->windowHandle() != nullptr)
    dialog->windowHandle()->setTransientParent(owner->windowHandle());
}

void AddFrameControl(HWND frame, ULONG id) {
  auto control = std::make_unique<Window>(WindowKind::FrameControl, id);
  control->parent = frame;
  control->owner = frame;
  WindowTable::Instance().Insert(std::move(control));
}

// The controls are made in screen order (screen_order.h): Qt's tab order
// and the children's order are the order the widgets were made in, and a
// group box, made before the controls it frames, lies beneath them.
void CreateControls(const DialogTemplate& dialogTemplate, DialogWindow* dialog,
                    const TemplateLayout& layout) {
  WindowTable& table = WindowTable::Instance();
  for (const int i : ScreenOrder(dialogTemplate)) {
    const ControlTemplate& controlTemplate = dialogTemplate.controls[i];
    ControlPlacement placement;
    placement.geometry = layout.controls[i];
    placement.font = controlTemplate.font != nullptr ? FontFromPresentation(controlTemplate.font)
                                                     : dialog->dialogFont;
    std::unique_ptr<Window> control = CreateControl(controlTemplate, dialog->widget, placement);
    if (control == nullptr)
      continue;
    control->parent = dialog->hwnd;
    control->owner = dialog->hwnd;
    const HWND hwnd = table.Insert(std::move(control));
    const bool tabStop =
        (controlTemplate.style & WS_TABSTOP) && !(controlTemplate.style & WS_DISABLED);
    if (dialog->initialFocus == 0 && tabStop)
      dialog->initialFocus = hwnd;
    if (controlTemplate.windowClass == WC_BUTTON && (controlTemplate.style & BS_DEFAULT)) {
      dialog->SetDefaultButton(hwnd);
    }
  }
}

// The Qt key sequence of an accelerator; an empty one for a chord the
// layer does not know.
QKeySequence AcceleratorKeys(const ACCEL& accelerator) {
  if (!(accelerator.fs & AF_VIRTUALKEY))
    return {};
  Qt::Key key;
  switch (accelerator.key) {
    case VK_NEWLINE:
      key = Qt::Key_Return;
      break;
    case VK_ENTER:
      key = Qt::Key_Enter;
      break;
    default:
      return {};
  }
  const Qt::KeyboardModifiers modifiers =
      (accelerator.fs & AF_CONTROL) ? Qt::ControlModifier : Qt::NoModifier;
  // The keypad's Enter comes with the keypad modifier.
  return QKeySequence(
      QKeyCombination(key == Qt::Key_Enter ? modifiers | Qt::KeypadModifier : modifiers, key));
}

}  // namespace

BOOL WinSetDlgAccelerators(HWND hwnd, const ACCEL* table, ULONG count) {
  auto* dialog = WindowTable::Instance().FindAs<DialogWindow>(hwnd);
  if (dialog == nullptr || dialog->destroying || !dialog->widget || (table == nullptr && count))
    return 0;
  for (QShortcut* old : dialog->widget->findChildren<QShortcut*>(QStringLiteral("accelerator"),
                                                                 Qt::FindDirectChildrenOnly))
    delete old;
  for (ULONG i = 0; i < count; ++i) {
    const QKeySequence keys = AcceleratorKeys(table[i]);
    if (keys.isEmpty())
      return 0;
    auto* shortcut = new QShortcut(keys, dialog->widget);
    shortcut->setObjectName(QStringLiteral("accelerator"));
    shortcut->setContext(Qt::WindowShortcut);
    const USHORT command = table[i].cmd;
    QObject::connect(shortcut, &QShortcut::activated, shortcut, [hwnd, command] {
      WinPostMsg(hwnd, WM_COMMAND, MPFROMSHORT(command), MPFROM2SHORT(CMDSRC_ACCELERATOR, 0));
    });
  }
  return 1;
}

HWND WinLoadDlg(HWND parent, HWND owner, PFNWP dialogProc, HMODULE, ULONG templateId,
                PVOID createParams) {
  const ResourceSet* resources = WinQueryResources();
  if (resources == nullptr || resources->findDialog == nullptr)
    return 0;
  const DialogTemplate* dialogTemplate = resources->findDialog(templateId);
  WindowTable& table = WindowTable::Instance();
  Window* parentWindow = table.Find(parent);
  if (dialogTemplate == nullptr || parentWindow == nullptr || parentWindow->destroying)
    return 0;
  const bool topLevel = parent == HWND_DESKTOP || parent == HWND_OBJECT;

  auto dialog = std::make_unique<DialogWindow>(*dialogTemplate, dialogProc);
  dialog->parent = topLevel ? HWND_DESKTOP : parent;
  dialog->owner = owner;
  dialog->dialogFont = FontFromPresentation(dialogTemplate->font);
  auto* widget = new DialogWidget(topLevel ? nullptr : parentWindow->widget.data());
  widget->hide();
  widget->setFont(dialog->dialogFont);
  const TemplateLayout layout = LayOutTemplate(*dialogTemplate, DialogUnits(dialog->dialogFont));
  widget->resize(layout.client);
  widget->SetTemplateSize(layout.client);
  dialog->widget = widget;
  dialog->SetText(TextFromBytes(dialogTemplate->title));
  DialogWindow* raw = dialog.get();
  const HWND hwnd = table.Insert(std::move(dialog));

  if (dialogTemplate->frameFlags & FCF_SYSMENU)
    AddFrameControl(hwnd, FID_SYSMENU);
  if (dialogTemplate->frameFlags & FCF_MINMAX)
    AddFrameControl(hwnd, FID_MINMAX);
  raw->UpdateFrameFlags();
  if (topLevel && (dialogTemplate->frameFlags & FCF_SIZEBORDER))
    widget->setMinimumSize(layout.client);
  CreateControls(*dialogTemplate, raw, layout);
  DescribeDialog(*dialogTemplate, hwnd);
  widget->KeepControlsAtBottom();
  // The title bar goes on top of the template's client area (dialog_units.h).
  if (topLevel && (dialogTemplate->frameFlags & FCF_TITLEBAR)) {
    widget->SetTitleBarHeight(WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR));
  }
  const SWP place = PositionOf(widget);
  PlaceWidget(widget, place.x, place.y, layout.client.width(),
              layout.client.height() + widget->TitleBarHeight());
  // A sizeable dialog is never made smaller than its template: below that
  // its controls would no longer fit.
  if (topLevel && (dialogTemplate->frameFlags & FCF_SIZEBORDER))
    widget->setMinimumSize(layout.client);

  WinSendMsg(hwnd, WM_INITDLG, MPFROMHWND(raw->initialFocus), MPFROMP(createParams));
  Window* loaded = table.Find(hwnd);
  return loaded != nullptr && !loaded->destroying ? hwnd : 0;
}

BOOL WinDismissDlg(HWND hwnd, ULONG result) {
  auto* dialog = WindowTable::Instance().FindAs<DialogWindow>(hwnd);
  if (dialog == nullptr)
    return 0;
  dialog->Dismiss(result);
  return 1;
}

// The dialog's loop runs inside the caller's, so posted messages keep being
// dispatched to every window while it is open. It ends when the dialog is
// dismissed or destroyed, or when WM_QUIT is queued (which stays queued for
// the outermost loop).
ULONG WinProcessDlg(HWND hwnd) {
  WindowTable& table = WindowTable::Instance();
  auto* dialog = table.FindAs<DialogWindow>(hwnd);
  if (dialog == nullptr || dialog->destroying || dialog->inModalLoop)
    return DID_ERROR;
  if (dialog->dismissed) {
    dialog->dismissed = false;
    return dialog->result;
  }
  ModalOutcome outcome;
  dialog->modalOutcome = &outcome;
  dialog->inModalLoop = true;
  if (dialog->widget && dialog->widget->isHidden())
    dialog->widget->show();

  const HWND owner = dialog->owner;
  Window* ownerWindow = table.Find(owner);
  const bool disableOwner = ownerWindow != nullptr && ownerWindow->kind == WindowKind::Dialog &&
                            ownerWindow->widget && ownerWindow->widget->isEnabled();
  if (disableOwner) {
    ownerWindow->widget->setEnabled(false);
    KeepAboveOwner(dialog->widget, ownerWindow->widget);
  }

  RunNestedLoop([&outcome, hwnd, &table] {
    Window* window = table.Find(hwnd);
    return outcome.dismissed || window == nullptr || window->destroying;
  });

  if (disableOwner) {
    if (Window* stillThere = table.Find(owner); stillThere != nullptr && stillThere->widget) {
      stillThere->widget->setEnabled(true);
    }
  }
  if (auto* after = table.FindAs<DialogWindow>(hwnd)) {
    after->modalOutcome = nullptr;
    after->inModalLoop = false;
    after->dismissed = false;
  }
  return outcome.dismissed ? outcome.result : DID_ERROR;
}

ULONG WinDlgBox(HWND parent, HWND owner, PFNWP dialogProc, HMODULE module, ULONG templateId,
                PVOID createParams) {
  const HWND dialog = WinLoadDlg(parent, owner, dialogProc, module, templateId, createParams);
  if (dialog == 0)
    return DID_ERROR;
  const ULONG result = WinProcessDlg(dialog);
  WinDestroyWindow(dialog);
  return result;
}
