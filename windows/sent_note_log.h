// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The note-log text of a note the Send Note window handed to the transport,
// one per recipient entry.
#pragma once

#include <cstddef>
#include <string>

// The room the text is formed in, terminator included.
constexpr std::size_t SENT_NOTE_LOG_CAPACITY = 3072;

// ">>>--- Sent Jotnet\r\n" and the time text, the recipient's display name,
// its host and the note, each followed by "\r\n". The whole text stays
// below SENT_NOTE_LOG_CAPACITY: a note too long for it is cut (never
// inside a UTF-8 character) and the text still ends with "\r\n", so the
// log's closing separator stays on a line of its own.
std::string SentNoteLogText(const std::string& time, const std::string& name,
                            const std::string& host, const std::string& note);
