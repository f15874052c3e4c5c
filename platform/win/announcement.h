// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Public: saying a result to the user of a screen reader without moving the
// focus: a note sent, a delivery that failed, a note that arrived, a new
// status line. The text is said as a notification of the window that shows
// it, whether or not that window has the focus; with no assistive technology
// listening nothing happens.
#pragma once

#include "platform/types.h"

// Announces text (bytes, as everywhere in the program) for window hwnd.
void AnnounceText(HWND hwnd, PCSZ text);

// What a screen reader says of window hwnd after its title, as the window
// opens: who a note is from, where a reply goes (bytes). It takes the place
// of the window's help sentence, which says less about this one window.
void DescribeForReader(HWND hwnd, PCSZ text);
