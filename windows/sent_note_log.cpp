// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The note-log text of a sent note.
#include "windows/sent_note_log.h"

#include "settings/note_log_entry.h"

std::string SentNoteLogText(const std::string& time, const std::string& name,
                            const std::string& host, const std::string& note) {
  return SentNoteEntryText(time, name, host, note, SENT_NOTE_LOG_CAPACITY - 1);
}
