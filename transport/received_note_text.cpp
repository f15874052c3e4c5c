// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Composing what a received note shows and logs.
#include "transport/received_note_text.h"

#include <ctime>

#include "settings/note_log_entry.h"
#include "transport/wire.h"

std::string ReceivedNoteTitle(ULONG sequence, const std::string& asctime) {
  return "Note # " + std::to_string(sequence) + " @ " + asctime;
}

namespace {

NoteMessageReading Read(std::string_view message) {
  return ReadNoteMessage(message.substr(0, message.find('\0')));
}

}  // namespace

std::string ReceivedNoteLogText(std::string_view message, const std::string& host,
                                const std::string& title) {
  const NoteMessageReading reading = Read(message);
  return ReceivedNoteEntryText(reading.name, host, title, reading.note);
}

ReceivedNoteTexts ComposeReceivedNoteTexts(std::string_view message, const std::string& host,
                                           const std::string& title) {
  const NoteMessageReading reading = Read(message);
  ReceivedNoteTexts texts;
  texts.name = reading.name;
  texts.note = reading.note;
  texts.host = host;
  texts.title = title;
  texts.logText = ReceivedNoteLogText(message, host, title);
  return texts;
}

std::string AsctimeNow() {
  // The text changes once a second; a listener answering many notes a
  // second formats it once for them all.
  thread_local std::time_t formattedAt = -1;
  thread_local std::string formatted;
  const std::time_t now = std::time(nullptr);
  if (now != formattedAt) {
    std::tm local{};
    localtime_r(&now, &local);
    // asctime's own buffer is 26 bytes; a year past 9999 would need more.
    char text[64] = {};
    formatted = asctime_r(&local, text) != nullptr ? text : "\n";
    formattedAt = now;
  }
  return formatted;
}
