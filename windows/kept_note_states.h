// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What became of the notes kept for recipients who were away, for the note
// history: a sent note that was kept shows "Waiting", "Delivered", "Given up"
// or, sent again but not answered, "No answer" in place of "Sent". A note is known by the name,
// host and text it was logged with; the states are those of this run (a note delivered in an
// earlier run shows as sent). Main thread only.
#pragma once

#include <string>

#include "settings/note_log_reader.h"

enum class KeptNoteState { Waiting, Delivered, GivenUp, Unanswered };

// Records the state of the note to name at host with text, and has an open
// history window show it.
void SetKeptNoteState(const std::string& name, const std::string& host, const std::string& text,
                      KeptNoteState state);
// The state's text for a logged note that was kept, or nullptr.
const char* KeptNoteStateText(const LoggedNote& note);
