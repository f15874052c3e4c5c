// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Internal to the window layer: the handle table, the truth about which
// windows exist.
//
// Handles are small integers handed out in increasing order and never
// reused, so a stale handle can only ever name nothing. The table belongs
// to the main thread, and its entry points say so with AssertMainThread;
// the only part other threads touch is the set of handles that accept
// posted messages (AcceptsPosts), which has a lock of its own.
//
// WinWindowFromID, the lookup of a child by its id, is defined with the
// table, so that every part of the layer may use it.
#pragma once

#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/win/window.h"

class WindowTable {
 public:
  static WindowTable& Instance();

  // Takes the window, gives it a handle and returns that handle.
  HWND Insert(std::unique_ptr<Window> window);
  // The live window of a handle, or null. A window being destroyed is still
  // found until its WM_DESTROY processing is over.
  Window* Find(HWND hwnd) const;
  template <typename T>
  T* FindAs(HWND hwnd) const {
    return dynamic_cast<T*>(Find(hwnd));
  }
  Window* FindByWidget(const QWidget* widget) const;
  // Whether a post to hwnd may be queued. Safe from any thread.
  bool AcceptsPosts(HWND hwnd) const;
  void StopPosts(HWND hwnd);

  // Live children of parent in creation order. Kept per parent, so that
  // finding a control of one dialog costs the same however many windows
  // are open.
  std::vector<Window*> Children(HWND parent) const;
  // Moves a window in the table to another parent.
  void SetParent(Window* window, HWND parent);
  // hwnd and its descendants, parent before children.
  std::vector<Window*> Subtree(HWND hwnd) const;

  // Takes the windows out of the table at once; their objects (and widgets)
  // are deleted by FlushGraveyard once no call on any of them is under way.
  void Bury(const std::vector<HWND>& handles);
  void FlushGraveyard();
  // Drops every window but the desktop and the object window.
  void Clear();

 private:
  WindowTable();
  void InsertSpecial(HWND hwnd, WindowKind kind);
  void AddChild(HWND parent, HWND child);
  void RemoveChild(HWND parent, HWND child);

  std::map<HWND, std::unique_ptr<Window>> windows_;
  // The handles of each parent's children in the table, in creation
  // (handle) order.
  std::unordered_map<HWND, std::vector<HWND>> children_;
  std::vector<std::vector<std::unique_ptr<Window>>> graveyard_;
  HWND next_ = 16;
  mutable std::mutex postsMutex_;
  std::unordered_set<HWND> acceptingPosts_;
};

// The property under which a widget records the handle of its window.
inline constexpr const char* kHandleProperty = "jotnetHwnd";
