// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/termination_signals.h"

sigset_t TerminationSignals() {
  sigset_t signals;
  // A local sigset_t has no defined content until it is emptied.
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGHUP);
  return signals;
}

void BlockTerminationSignals() {
  const sigset_t signals = TerminationSignals();
  // SIG_BLOCK adds to the signals already blocked and replaces none.
  sigprocmask(SIG_BLOCK, &signals, nullptr);
}
