// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/win/frame_window.h"

namespace {

bool FrameControlOnFrame(HWND frame, ULONG id) {
  return WinWindowFromID(frame, id) != 0;
}

}  // namespace

ULONG FrameWindow::FrameControlsOnFrame() const {
  ULONG onFrame = 0;
  if ((frameFlags & FCF_SYSMENU) && FrameControlOnFrame(hwnd, FID_SYSMENU))
    onFrame |= FCF_SYSMENU;
  // One control carries both buttons, so the template's flags decide which count: with only
  // FCF_MINBUTTON set, only that is returned.
  if (FrameControlOnFrame(hwnd, FID_MINMAX))
    onFrame |= frameFlags & FCF_MINMAX;
  return onFrame;
}
