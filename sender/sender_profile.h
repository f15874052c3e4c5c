// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The sender's defaults, taken from the profile that a copy of the program
// started from the same folder would use: the name it sends under and the
// port it sends to.
#pragma once

#include <string>

// Puts the program's start-up values in force for programPath, as the
// program fixes them when started with portText as its argument (empty: no
// argument), so that the profile and its main section are found where the
// program keeps them. Reads nothing but the "Socket" key it needs for that.
void UseProgramProfile(const std::string& programPath, const std::string& portText);

// "MyName" of the main section in force; empty when it is not set.
std::string ProfileName();

// The user's login name: the session's login, else the name of the user the
// sender runs as; empty when neither can be had.
std::string LoginName();
