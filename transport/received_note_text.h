// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The texts of a received note as this copy records and shows it: the
// sender's name and the note read from the message, the host, the title,
// and the note-log entry text. The listener composes them when it answers;
// the received-note window shows the same texts.
#pragma once

#include <string>
#include <string_view>

#include "platform/types.h"

struct ReceivedNoteTexts {
  std::string name;
  std::string host;
  std::string title;
  std::string note;
  std::string logText;
};

// The title of note number sequence received at the local time given as an
// asctime text: "Note # %d @ %s".
std::string ReceivedNoteTitle(ULONG sequence, const std::string& asctime);

// Everything shown and logged of message (the bytes received, up to their
// first zero) from host under title: the entry text is
// "<<<--- Received Jotnet !\r\n", then the name, the host, the title and the
// note, each followed by "\r\n".
ReceivedNoteTexts ComposeReceivedNoteTexts(std::string_view message, const std::string& host,
                                           const std::string& title);

// The note-log entry text alone, as ComposeReceivedNoteTexts composes it.
std::string ReceivedNoteLogText(std::string_view message, const std::string& host,
                                const std::string& title);

// The current local time as the standard asctime text,
// "Www Mmm dd hh:mm:ss yyyy" followed by a line feed.
std::string AsctimeNow();
