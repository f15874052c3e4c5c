// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Internal to the window layer: the window of a frame, with the frame flags
// of its template and the state the layer keeps of its placement, below
// the dialog that runs it.
#pragma once

#include <QRect>

#include "platform/win/window.h"

class FrameWindow : public Window {
 public:
  FrameWindow(ULONG id, ULONG flags) : Window(WindowKind::Dialog, id), frameFlags(flags) {}

  // The frame controls now on the frame, as the frame flags that call for
  // them: FCF_SYSMENU, FCF_MINBUTTON, FCF_MAXBUTTON.
  ULONG FrameControlsOnFrame() const;
  bool TopLevel() const { return parent == HWND_DESKTOP; }

  const ULONG frameFlags;

  // The frame state kept by the layer: 0 until the first change, then one of
  // SWP_MINIMIZE, SWP_MAXIMIZE, SWP_RESTORE.
  ULONG frameState = 0;
  // Set while the layer itself changes the Qt window state.
  bool applyingState = false;
  // Where a restore goes back to once the frame is minimised or maximised.
  QRect restoreGeometry;
  // The geometry the program or the user last gave the window. A window
  // manager carries out its own maximise before it reports it, by moving
  // and sizing the window; that is no move of the user's, and the layer puts
  // the window back here before it takes up the state change.
  QRect settledGeometry;
  // The geometry the program (or the layer) last gave the window itself.
  QRect placedGeometry;
  // State changes of the window manager's that wait to be taken up, and
  // whether a look at the manager's latest geometry is queued.
  int managerStatesPending = 0;
  bool managerGeometryPending = false;
};
