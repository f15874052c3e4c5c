// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The pace at which the main window makes the windows of received notes.
// A note that comes alone gets its window at once. Under a flood, the
// window thread rests a few times as long as its last window took before it
// makes the next, so that the listener keeps its processor while it
// answers: the notes waiting meanwhile are answered and in the note log
// already, and wait in the message queue in the order they came. While the
// window thread rests, posting to it wakes nothing.
#pragma once

// Rests what is left of the rest after the last window, if anything.
void RestBeforeNoteWindow();
// Marks the start and the end of making one note's window.
void NoteWindowBegun();
void NoteWindowMade();
