// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Names of window messages for the output of tests: the layer's WM_*
// messages, the program's UM_* messages and the notification codes that
// controls send in WM_CONTROL; anything else is shown in hex.
#pragma once

#include <string>

#include "platform/types.h"

// "WM_COMMAND", "UM_NOTE_RECEIVED", or "0x1234" for a message without a name.
std::string MessageName(ULONG msg);

// "BN_CLICKED", "CN_ENTER", or "0x0042" for a code without a name.
std::string NotificationName(USHORT code);
