// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The note a sender reads from its input, in the form the program's note
// windows give it to the transport.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

enum class InputReading { Complete, TooLong, Failed };

// Reads descriptor to its end into *input, but never more than limit bytes:
// TooLong when more would follow (*input then holds the first limit bytes),
// Failed when a read fails.
InputReading ReadInput(int descriptor, std::size_t limit, std::string* input);

// The note of an input text: one line end at the very end is dropped (the
// one a line of a script ends with), and every line feed that no carriage
// return comes before becomes a carriage return and a line feed, the line
// break of the note windows. Other bytes pass unchanged.
std::string NoteFromInput(std::string_view input);
