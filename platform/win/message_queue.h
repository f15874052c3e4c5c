// The main thread's message queue and the loops that run it.
//
// Posted messages go into one locked queue; a post to an empty queue wakes
// the Qt event loop with an event to a private object. Every loop of the
// layer (WinGetMsg, a modal dialog, a message box) checks the queue before
// it waits for Qt events, so no post is ever left waiting.
#pragma once

#include <functional>

#include "platform/win/window.h"

bool IsMainThread();
void MarkMainThread();

// Calls the window's procedure (or its class procedure) for one message,
// with the window marked busy; an exception from the procedure stops here.
MRESULT CallWindow(Window* window, ULONG msg, MPARAM mp1, MPARAM mp2);

// Takes the next message for a live window from the queue (messages for
// windows that died after they were posted are dropped). WM_QUIT stays in
// the queue when keepQuit is set, so that an inner loop can leave it for the
// outermost one. Returns false when nothing is queued.
bool TakeMessage(QMSG* message, bool keepQuit);
bool QuitPending();
void ClearQueue();

// Runs the Qt loop and dispatches posted messages until done() holds or a
// WM_QUIT is queued. Returns false when it stopped for WM_QUIT.
bool RunNestedLoop(const std::function<bool()>& done);
