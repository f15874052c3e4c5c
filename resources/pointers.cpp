// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The pointer (icon) numbering: which picture of the icon set each pointer
// number shows. Several numbers share a picture where they mean the same
// thing, such as a page icon and the frame icon of the same page.
#include "resources/program_tables.h"
#include "resources/resource_ids.h"

namespace {

struct PointerEntry {
  ULONG id;
  const char* path;
};

constexpr PointerEntry kPointers[] = {
    {PTR_PROGRAM, ":/icons/note.svg"},
    {PTR_PAGE_USER, ":/icons/page_user.svg"},
    {PTR_SEND, ":/icons/note_send.svg"},
    {PTR_PAGE_SETUP, ":/icons/page_setup.svg"},
    {PTR_PAGE_NAMES, ":/icons/page_names.svg"},
    {PTR_PAGE_DEBUG, ":/icons/page_debug.svg"},
    {PTR_PAGE_AUTOREPLY, ":/icons/page_autoreply.svg"},
    {PTR_MINI_ICON, ":/icons/note_mini.svg"},
    {PTR_RECEIVED, ":/icons/note_received.svg"},
    {PTR_PAGE_THREADS, ":/icons/page_threads.svg"},
    {DLG_MAIN, ":/icons/window_main.svg"},
    {DLG_SEND_NOTE, ":/icons/note_send.svg"},
    {DLG_CONFIG, ":/icons/window_config.svg"},
    {DLG_RECEIVED_NOTE, ":/icons/note_received.svg"},
    {DLG_REPLY, ":/icons/window_reply.svg"},
    {DLG_AUTOREPLY_DISPLAY, ":/icons/window_autoreply.svg"},
    {DLG_AUTOREPLY_PAGE, ":/icons/page_autoreply.svg"},
    {DLG_ABOUT, ":/icons/window_about.svg"},
    {DLG_HISTORY, ":/icons/window_history.svg"},
    {DLG_NETWORK_COPIES, ":/icons/page_names.svg"},
};

}  // namespace

const char* ProgramPointerPath(ULONG id) {
  for (const PointerEntry& entry : kPointers) {
    if (entry.id == id) {
      return entry.path;
    }
  }
  return nullptr;
}
