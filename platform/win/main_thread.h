// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Internal to the window layer: which thread is the main (window) thread,
// and the check that a call into the layer's main-thread state runs on it.
#pragma once

// Whether this build checks (JOTNET_MAIN_THREAD_CHECKS: the sanitizer and
// debug builds).
#ifdef JOTNET_MAIN_THREAD_CHECKS
inline constexpr bool kMainThreadChecks = true;
#else
inline constexpr bool kMainThreadChecks = false;
#endif

bool IsMainThread();
// Makes the calling thread the main thread; WinInitialize calls it before
// any other thread exists.
void SetMainThread();

// Ends the process with a message naming entryPoint when it is called from
// another thread than the main thread, in the builds with main-thread
// checks; a no-op elsewhere. A call from another thread would otherwise show up only
// as a rare corruption of the handle table.
void AssertMainThread(const char* entryPoint);
