// How the transport threads reach windows. The shell installs WinPostMsg at
// start-up; transport tests install a recording sink instead, so that the
// transport runs without a window system.
#pragma once

#include "platform/types.h"

// Returns non-zero when the message was taken. A zero means the window is
// gone; our message queue is never full.
using PostFunction = BOOL (*)(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

void SetTransportPoster(PostFunction post);
BOOL TransportPost(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
