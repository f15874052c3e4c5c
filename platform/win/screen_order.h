// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Internal to the window layer: the order in which a template's controls
// stand on the screen, top to bottom and left to right.
//
// The loader creates a dialog's controls in this order, so that the
// keyboard's tab order and the order of the dialog's children (which
// assistive tools read out) follow what the user sees, whatever order the
// template lists them in. One rule serves every dialog:
// - A group box goes with the controls it frames: it comes first, then
//   they, in their own screen order, and the whole stands as one block.
// - Blocks go by rows: a block joins the row of the highest block left when
//   the middle of the one lies within the height of the other. Rows are
//   taken from the top, each from the left.
#pragma once

#include <vector>

#include "platform/win/dialog_template.h"

// The indices of dialogTemplate's controls in screen order.
std::vector<int> ScreenOrder(const DialogTemplate& dialogTemplate);
