// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Internal to the window layer: the main thread's message queue and the one
// message pump that every loop of the layer runs.
//
// Posted messages go into one locked queue; a post to an empty queue wakes
// the Qt event loop with an event to a private object. The pump checks the
// queue before it waits for Qt events, so no post is ever left waiting.
// Taking, peeking at and clearing the queue are declared in test_seams.h,
// since tests look into the queue too.
#pragma once

#include <functional>

#include "platform/win/test_seams.h"
#include "platform/win/window.h"

// Makes the object that a post to the empty queue wakes the Qt loop with;
// WinInitialize calls it on the main thread once the application exists.
void StartMessageQueue();

// Calls the window's procedure (or its class procedure) for one message,
// with the window marked busy; an exception from the procedure stops here.
// While the procedure runs, WinQueryMessageDelivery() reports delivery.
MRESULT CallWindow(Window* window, ULONG msg, MPARAM mp1, MPARAM mp2,
                   MessageDelivery delivery = MessageDelivery::Sent);

// The layer's one wait for work. Each turn deletes the windows whose
// destruction is over, then ends when stop() holds (false), or takes the
// next queued message for a live window into message (true); with neither,
// it waits for Qt events, delivering them. With keepQuit a WM_QUIT is never
// taken: it stays queued for the outermost loop.
bool WaitForMessage(QMSG* message, bool keepQuit, const std::function<bool()>& stop);

// What a nested loop does when a WM_QUIT waits in the queue.
enum class AtQuit { Return, KeepRunning };

// Dispatches posted messages and delivers Qt events until done() holds
// (true) or, with AtQuit::Return, a WM_QUIT waits in the queue (false). The
// WM_QUIT stays queued in either case.
bool RunNestedLoop(const std::function<bool()>& done, AtQuit atQuit = AtQuit::Return);
