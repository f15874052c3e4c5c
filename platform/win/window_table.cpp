// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/win/window_table.h"

#include <QVariant>
#include <algorithm>

#include "platform/win/main_thread.h"

// Never destroyed: widgets must not be deleted after main() has returned,
// when Qt's own statics may already be gone.
WindowTable& WindowTable::Instance() {
  static WindowTable* table = new WindowTable;
  return *table;
}

// Neither special window goes through Insert, so they use up no number from next_, get no
// Attached() call and are never in acceptingPosts_.
WindowTable::WindowTable() {
  InsertSpecial(HWND_DESKTOP, WindowKind::Desktop);
  InsertSpecial(HWND_OBJECT, WindowKind::Object);
}

void WindowTable::InsertSpecial(HWND hwnd, WindowKind kind) {
  auto window = std::make_unique<Window>(kind, 0);
  window->hwnd = hwnd;
  AddChild(window->parent, hwnd);
  windows_[hwnd] = std::move(window);
}

void WindowTable::AddChild(HWND parent, HWND child) {
  std::vector<HWND>& children = children_[parent];
  // Inserting in sorted place keeps creation order even when an older window moves in: adding 18
  // to 17, 20 gives 17, 18, 20. RemoveChild's binary search relies on this order.
  children.insert(std::lower_bound(children.begin(), children.end(), child), child);
}

void WindowTable::RemoveChild(HWND parent, HWND child) {
  const auto found = children_.find(parent);
  if (found == children_.end())
    return;
  std::vector<HWND>& children = found->second;
  const auto at = std::lower_bound(children.begin(), children.end(), child);
  if (at != children.end() && *at == child)
    children.erase(at);
  // The reference children dangles once its map entry is erased, so this must stay the last step.
  if (children.empty())
    children_.erase(found);
}

HWND WindowTable::Insert(std::unique_ptr<Window> window) {
  AssertMainThread("WindowTable::Insert");
  const HWND hwnd = next_++;
  window->hwnd = hwnd;
  if (window->widget)
    window->widget->setProperty(kHandleProperty, QVariant::fromValue<uint>(hwnd));
  // The unique_ptr is empty after the move into windows_, so the later steps need this plain
  // pointer.
  Window* raw = window.get();
  AddChild(raw->parent, hwnd);
  windows_[hwnd] = std::move(window);
  {
    // The lock ends before Attached() runs; the mutex is not recursive, so a call to AcceptsPosts
    // from there would otherwise deadlock.
    std::lock_guard lock(postsMutex_);
    acceptingPosts_.insert(hwnd);
  }
  raw->Attached();
  return hwnd;
}

Window* WindowTable::Find(HWND hwnd) const {
  AssertMainThread("WindowTable::Find");
  const auto found = windows_.find(hwnd);
  return found == windows_.end() ? nullptr : found->second.get();
}

Window* WindowTable::FindByWidget(const QWidget* widget) const {
  AssertMainThread("WindowTable::FindByWidget");
  // Climbs from an inner widget to the nearest ancestor that carries a handle. That handle
  // decides: if its window has left the table the result is null, and the climb goes no further.
  for (; widget != nullptr; widget = widget->parentWidget()) {
    const QVariant handle = widget->property(kHandleProperty);
    if (handle.isValid())
      return Find(handle.toUInt());
  }
  return nullptr;
}

bool WindowTable::AcceptsPosts(HWND hwnd) const {
  std::lock_guard lock(postsMutex_);
  return acceptingPosts_.count(hwnd) != 0;
}

void WindowTable::StopPosts(HWND hwnd) {
  AssertMainThread("WindowTable::StopPosts");
  std::lock_guard lock(postsMutex_);
  acceptingPosts_.erase(hwnd);
}

std::vector<Window*> WindowTable::Children(HWND parent) const {
  AssertMainThread("WindowTable::Children");
  std::vector<Window*> children;
  const auto found = children_.find(parent);
  if (found == children_.end())
    return children;
  for (const HWND hwnd : found->second) {
    Window* window = Find(hwnd);
    // A window under destruction is still in the table but is left out here, and so is a window
    // listed as its own parent.
    if (window != nullptr && hwnd != parent && !window->destroying)
      children.push_back(window);
  }
  return children;
}

// A child by its id, found in the table's own lists of children. It is
// defined with the table, below the rest of the layer, because the message
// queue and the accessible names look controls up by id as well, and the
// window calls above them use both.
HWND WinWindowFromID(HWND parent, ULONG id) {
  // Where siblings share an id, the one with the lowest handle is found.
  for (Window* child : WindowTable::Instance().Children(parent)) {
    if (child->id == id)
      return child->hwnd;
  }
  return 0;
}

void WindowTable::SetParent(Window* window, HWND parent) {
  AssertMainThread("WindowTable::SetParent");
  if (window->parent == parent)
    return;
  // A window not yet in the table only has its parent field set; Insert lists it under that parent
  // later. For one in the table, the old parent must still be in the field when RemoveChild runs.
  if (Find(window->hwnd) == window) {
    RemoveChild(window->parent, window->hwnd);
    AddChild(parent, window->hwnd);
  }
  window->parent = parent;
}

std::vector<Window*> WindowTable::Subtree(HWND hwnd) const {
  AssertMainThread("WindowTable::Subtree");
  std::vector<Window*> result;
  Window* root = Find(hwnd);
  if (root == nullptr)
    return result;
  result.push_back(root);
  // The result doubles as the work queue, indexed because push_back may move its storage. If 16
  // has children 17 and 18, and 17 has child 19, the order is 16, 17, 18, 19.
  for (std::size_t i = 0; i < result.size(); ++i) {
    const auto found = children_.find(result[i]->hwnd);
    if (found == children_.end())
      continue;
    for (const HWND handle : found->second) {
      Window* window = Find(handle);
      // Skipping windows already in the result makes the walk end even if parents form a loop.
      if (window != nullptr && handle != result[i]->hwnd &&
          std::find(result.begin(), result.end(), window) == result.end()) {
        result.push_back(window);
      }
    }
  }
  return result;
}

void WindowTable::Bury(const std::vector<HWND>& handles) {
  AssertMainThread("WindowTable::Bury");
  // The windows of one call form one group and are deleted together, so a busy child also keeps
  // its parent's object alive. Handles already gone are skipped, and an empty group is not stored.
  std::vector<std::unique_ptr<Window>> group;
  for (const HWND hwnd : handles) {
    StopPosts(hwnd);
    const auto found = windows_.find(hwnd);
    if (found == windows_.end())
      continue;
    RemoveChild(found->second->parent, hwnd);
    group.push_back(std::move(found->second));
    windows_.erase(found);
  }
  if (!group.empty())
    graveyard_.push_back(std::move(group));
}

void WindowTable::FlushGraveyard() {
  AssertMainThread("WindowTable::FlushGraveyard");
  auto idle = [](const std::vector<std::unique_ptr<Window>>& group) {
    return std::all_of(group.begin(), group.end(),
                       [](const auto& window) { return window->busy == 0; });
  };
  // Deleting a widget can run arbitrary Qt code; take the groups out first
  // so that nothing here is touched while they go.
  std::vector<std::vector<std::unique_ptr<Window>>> ready;
  for (auto it = graveyard_.begin(); it != graveyard_.end();) {
    if (idle(*it)) {
      ready.push_back(std::move(*it));
      it = graveyard_.erase(it);
    } else {
      ++it;
    }
  }
  // The windows are deleted here. A parent widget may take its child widgets with it; their
  // QPointers then read null, and the child windows delete nothing twice.
  ready.clear();
}

void WindowTable::Clear() {
  AssertMainThread("WindowTable::Clear");
  // Handles are collected first because Bury erases from windows_, which would upset this loop. No
  // WM_DESTROY is sent, and since all go into one group, a single busy window delays the deletion
  // of them all until a later flush.
  std::vector<HWND> handles;
  for (const auto& [hwnd, window] : windows_) {
    if (window->kind != WindowKind::Desktop && window->kind != WindowKind::Object)
      handles.push_back(hwnd);
  }
  Bury(handles);
  FlushGraveyard();
}
