// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Internal to the window layer: pointers (icons) by handle. A pointer handle
// stands for a QIcon loaded from the registered resources, or for the
// system's application icon.
#pragma once

#include <QIcon>

#include "platform/types.h"

// The side of a pointer on the screen, in device-independent pixels: icon
// controls are this size and show their pointer at it.
constexpr int kPointerSize = 32;

// The icon of a pointer handle; a null icon for 0 or an unknown handle.
QIcon PointerIcon(HPOINTER pointer);
