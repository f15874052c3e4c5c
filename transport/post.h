// How the transport threads reach windows. The shell gives its transport
// WinPostRecordMsg; transport tests give theirs a recording sink instead, so
// that the transport runs without a window system.
#pragma once

#include "platform/types.h"

// Returns non-zero when the message was taken. A zero means the window is
// gone; our message queue is never full. A taken message that carries a
// record frees it with release if it is dropped before its window takes it.
using PostFunction = BOOL (*)(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2,
                              PostedRecordRelease release);

// How often a post to the main window is tried before it is given up.
// Our window queue is never full, so a refused post means the window is
// gone; a few attempts are all that retrying can gain.
constexpr int MAIN_WINDOW_POST_ATTEMPTS = 3;
