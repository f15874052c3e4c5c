// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The program's help instance: help table 1, the window title "Jotnet/2"
// and the help library "jotnet2.hlp", beside the program or where an
// installed copy keeps it.
#pragma once

#include <span>

#include "platform/win/pmwin.h"

constexpr const char* HELP_LIBRARY = "jotnet2.hlp";

// The places the help library is looked for, in this order: beside the
// program (a build tree, or a copy kept in a folder of its own), then where
// the install rules put it. Relative places are taken from the program's
// folder, so an installed copy finds its library under any prefix.
std::span<const char* const> HelpLibraryPlaces();

// Creates the help instance over the first of libraries that exists; one
// that exists but is broken is not passed over. When the help manager gives
// no instance or reports an error, sounds one error alarm, destroys what was
// made and returns 0: the program then runs without help.
HWND CreateProgramHelp(HAB hab, std::span<const char* const> libraries);

// The same over the program's own places.
HWND CreateProgramHelp(HAB hab);
