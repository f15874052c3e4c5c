// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The signals that end the program as the Exit command does, and their
// blocking. Needs nothing but the C library, so that the program's launcher
// can block them before any other library is loaded.
#pragma once

#include <signal.h>

// SIGTERM, SIGINT and SIGHUP.
sigset_t TerminationSignals();

// Blocks them in the calling thread and in every thread it starts (and
// every program it becomes) afterwards.
void BlockTerminationSignals();
