// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The program's resources other than its dialog templates: the popup menu,
// the help table and the pointer numbering.
#pragma once

#include "platform/win/dialog_template.h"

extern const MenuTemplate kMainPopupMenu;
extern const HelpTable kProgramHelpTable;

// The Qt resource path of pointer number id, or nullptr when the program has
// no such pointer.
const char* ProgramPointerPath(ULONG id);
