// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// How the sender prints what became of a note at one host.
#pragma once

#include <string>

#include "sender/host_delivery.h"

// One line "HOST: status text" for every status of the delivery, with the
// texts of the program's status list; then, when the host closed the
// connection without an answer, a line saying what that may mean; then,
// when the host sent an
// automatic reply, a line "HOST: Automatic reply:" and the reply's text
// and information lines ("Received by : Ann"), each indented by two
// blanks. Everything from outside is shown as ShownText makes it: the
// reply's lines as lines, and nothing that could pass for another line or
// reorder one.
std::string OutcomeText(const std::string& host, const HostOutcome& outcome);
