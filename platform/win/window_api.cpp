// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Handles, words, relations, text, visibility and destruction.
#include <QWidget>

#include "platform/win/accessibility.h"
#include "platform/win/main_thread.h"
#include "platform/win/message_queue.h"
#include "platform/win/text_codec.h"
#include "platform/win/window_table.h"

namespace {

// The lookup for calls that must fail once WM_DESTROY has begun. The functions for the user word
// and the id use Find directly, so they still work while that message is handled.
Window* Live(HWND hwnd) {
  Window* window = WindowTable::Instance().Find(hwnd);
  return window != nullptr && !window->destroying ? window : nullptr;
}

// The widget a window's child widgets hang from: the window's own widget.
QWidget* ParentWidgetFor(HWND parent) {
  Window* window = WindowTable::Instance().Find(parent);
  return window != nullptr ? window->widget.data() : nullptr;
}

}  // namespace

BOOL WinIsWindow(HAB, HWND hwnd) {
  return Live(hwnd) != nullptr;
}

HWND WinQueryWindow(HWND hwnd, LONG relation) {
  Window* window = Live(hwnd);
  if (window == nullptr)
    return 0;
  if (relation == QW_PARENT)
    return window->parent;
  if (relation == QW_OWNER)
    return window->owner;
  return 0;
}

BOOL WinSetParent(HWND hwnd, HWND newParent, BOOL) {
  Window* window = Live(hwnd);
  Window* parent = Live(newParent);
  // The desktop and the object window stay where they are; either may still be the new parent.
  if (window == nullptr || parent == nullptr || window->kind == WindowKind::Desktop ||
      window->kind == WindowKind::Object || newParent == hwnd) {
    return 0;
  }
  WindowTable::Instance().SetParent(window, newParent);
  if (QWidget* widget = window->widget.data()) {
    // Qt hides a widget when its parent changes, so the state is read first and restored
    // afterwards. isHidden tells whether the widget itself was hidden, while isVisible would also
    // be false for a shown control in a hidden dialog.
    const bool shown = !widget->isHidden();
    if (parent->kind == WindowKind::Object) {
      // No show() follows here, unlike in the other two branches, so a widget that Qt hid on
      // leaving its parent stays hidden.
      widget->setParent(nullptr);
    } else if (parent->kind == WindowKind::Desktop) {
      // Qt::Window makes the widget a top-level window. The last branch passes Qt::Widget to undo
      // that, so a former top-level widget is embedded in its new parent.
      widget->setParent(nullptr, Qt::Window);
      if (shown)
        widget->show();
    } else {
      widget->setParent(ParentWidgetFor(newParent), Qt::Widget);
      if (shown)
        widget->show();
    }
  }
  return 1;
}

BOOL WinSetOwner(HWND hwnd, HWND newOwner) {
  Window* window = Live(hwnd);
  // A new owner of 0 clears the owner; any other must be a live window.
  if (window == nullptr || (newOwner != 0 && Live(newOwner) == nullptr))
    return 0;
  window->owner = newOwner;
  return 1;
}

// Reads the same user word as WinQueryWindowPtr, but as a number. An unknown index gives 0, which
// a caller cannot tell from a stored zero.
ULONG WinQueryWindowULong(HWND hwnd, LONG index) {
  Window* window = WindowTable::Instance().Find(hwnd);
  if (window == nullptr)
    return 0;
  if (index == QWL_USER)
    return static_cast<ULONG>(reinterpret_cast<std::uintptr_t>(window->userWord));
  if (index == QWS_ID)
    return window->id;
  return 0;
}

BOOL WinSetWindowULong(HWND hwnd, LONG index, ULONG value) {
  Window* window = WindowTable::Instance().Find(hwnd);
  if (window == nullptr || index != QWL_USER)
    return 0;
  window->userWord = reinterpret_cast<void*>(static_cast<std::uintptr_t>(value));
  return 1;
}

USHORT WinQueryWindowUShort(HWND hwnd, LONG index) {
  Window* window = WindowTable::Instance().Find(hwnd);
  if (window == nullptr || index != QWS_ID)
    return 0;
  // Narrowed to USHORT, so a larger id loses its upper bits; WinQueryWindowULong returns the id as
  // stored.
  return static_cast<USHORT>(window->id);
}

// The user word stays readable during WM_DESTROY, when the window releases
// the record it points to.
PVOID WinQueryWindowPtr(HWND hwnd, LONG index) {
  Window* window = WindowTable::Instance().Find(hwnd);
  if (window == nullptr || index != QWL_USER)
    return nullptr;
  return window->userWord;
}

BOOL WinSetWindowPtr(HWND hwnd, LONG index, PVOID value) {
  Window* window = WindowTable::Instance().Find(hwnd);
  if (window == nullptr || index != QWL_USER)
    return 0;
  window->userWord = value;
  return 1;
}

BOOL WinSetWindowText(HWND hwnd, PCSZ text) {
  Window* window = Live(hwnd);
  if (window == nullptr)
    return 0;
  // SetText is virtual, so a derived window decides where its text goes. A null pointer arrives
  // there as the empty text.
  window->SetText(TextFromBytes(text));
  FollowLabelText(hwnd);
  return 1;
}

LONG WinQueryWindowText(HWND hwnd, LONG bufferSize, PSZ buffer) {
  Window* window = Live(hwnd);
  // Emptied before the handle is checked, so that a caller with a dead handle reads an empty
  // string and not the buffer's old contents.
  if (buffer != nullptr && bufferSize > 0)
    buffer[0] = '\0';
  if (window == nullptr)
    return 0;
  return CopyTextToBuffer(BytesFromText(window->Text()), bufferSize, buffer);
}

BOOL WinSetDlgItemText(HWND dialog, ULONG id, PCSZ text) {
  return WinSetWindowText(WinWindowFromID(dialog, id), text);
}

ULONG WinQueryDlgItemText(HWND dialog, ULONG id, LONG bufferSize, PSZ buffer) {
  return static_cast<ULONG>(WinQueryWindowText(WinWindowFromID(dialog, id), bufferSize, buffer));
}

BOOL WinShowWindow(HWND hwnd, BOOL show) {
  Window* window = Live(hwnd);
  if (window == nullptr || !window->widget)
    return 0;
  window->widget->setVisible(show != 0);
  return 1;
}

BOOL WinIsWindowVisible(HWND hwnd) {
  Window* window = Live(hwnd);
  // isVisible also depends on the ancestors: a control that was shown still reports false while
  // its dialog is hidden.
  return window != nullptr && window->widget && window->widget->isVisible();
}

BOOL WinEnableWindow(HWND hwnd, BOOL enable) {
  Window* window = Live(hwnd);
  if (window == nullptr || !window->widget)
    return 0;
  window->widget->setEnabled(enable != 0);
  return 1;
}

BOOL WinInvalidateRect(HWND hwnd, const RECTL*, BOOL) {
  Window* window = Live(hwnd);
  if (window == nullptr)
    return 0;
  // Schedules a repaint of the whole widget, as the rectangle is not used. A live window without a
  // widget still counts as success.
  if (window->widget)
    window->widget->update();
  return 1;
}

// Posts to the window and its children fail from the first moment. Then
// WM_DESTROY goes to the window and to its children, parent before child;
// while the parent handles it, its children can still be queried. After
// that all of them are dead. The objects and widgets go later, when no call
// on them is under way, so a window may destroy itself inside its own
// handler.
BOOL WinDestroyWindow(HWND hwnd) {
  AssertMainThread("WinDestroyWindow");
  Window* root = Live(hwnd);
  if (root == nullptr || root->kind == WindowKind::Desktop || root->kind == WindowKind::Object) {
    return 0;
  }
  WindowTable& table = WindowTable::Instance();
  std::vector<HWND> handles;
  for (Window* window : table.Subtree(hwnd)) {
    // A window already being destroyed belongs to an outer WinDestroyWindow call, which sends its
    // WM_DESTROY and buries it.
    if (window->destroying)
      continue;
    window->timers.clear();
    table.StopPosts(window->hwnd);
    handles.push_back(window->hwnd);
  }
  // Takes the child widgets off the screen as well, before any WM_DESTROY handler in this call
  // runs.
  if (root->widget)
    root->widget->hide();
  for (const HWND handle : handles) {
    // A handler may itself destroy windows further down the list. The loop therefore keeps handles
    // and looks each one up again, where a stored pointer could refer to a window already buried.
    Window* window = table.Find(handle);
    if (window == nullptr || window->destroying)
      continue;
    // Set before the call, so that a handler which destroys its own window again gets 0 back and
    // does not recurse.
    window->destroying = true;
    CallWindow(window, WM_DESTROY, 0, 0);
  }
  // Handles that a nested destroy has already buried are skipped there.
  table.Bury(handles);
  return 1;
}
