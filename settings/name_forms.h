// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The two forms of a person's name in the address book, the order in which
// the book sorts them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// 'First Last' to 'Last, First': the text after the last blank, ", ", the
// text before it. A name without a blank is returned unchanged.
std::string ToLastNameFirst(std::string_view name);

// 'Last, First' to 'First Last': the text from two characters after the
// last comma, a blank, the text before the comma. A text without a comma is
// returned unchanged.
std::string ToFirstNameFirst(std::string_view displayName);

// Byte by byte as unsigned values, case-sensitive, until the first
// difference or the end of b; the difference of those two bytes. So 'Zed'
// sorts before 'adams', and a name before any longer name it begins.
int CompareDisplayNames(const char* a, const char* b);
