// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Whom the notes a window queued were for, by the names the user gave
// them, so that a delivery failure reported after the window has closed
// can name its recipient as the address book does. Main thread only.
#pragma once

#include <string>
#include <string_view>

#include "platform/types.h"

// window queued a note to port on each of the ';'-separated hosts for the
// entry shown as displayName. Only the latest notes are kept.
void RememberRecipients(HWND window, ULONG port, std::string_view hosts,
                        std::string_view displayName);

// The display name of the latest note window queued to recipient (as the
// send worker names it) on port, or empty when none is known.
std::string RecipientName(HWND window, ULONG port, std::string_view recipient);
