// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The layout of one note-log entry: how the sent, received and
// automatic-reply entries are written and how an entry's text is read back
// into its fields.
//
// An entry is a separator line of 43 '=', a time stamp line, the entry
// text and the separator again. A reader finds entries by their opening, a
// run of 43 or more '=' that ends a line, followed by a time stamp line.
// Text from outside (a note, a name) may hold such a run; it is written
// with a guard mark, a '\' right after the run, so that no line of it ends
// in a separator, and the reader takes the mark away again. A run already
// followed by marks gets one more, so the text reads back as it was. Any
// other text is written unchanged.
//
// A name or a host is one line of its entry: a carriage return or line
// feed inside one is written as a blank, so that it cannot move the fields
// after it (a sender named "A\r\nhost" would otherwise be read as sender A
// at that host).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos/doscalls.h"

constexpr std::string_view NOTE_LOG_SEPARATOR = "===========================================\r\n";
constexpr std::size_t NOTE_LOG_SEPARATOR_EQUALS = 43;
constexpr char NOTE_LOG_GUARD_MARK = '\\';

// The whole entry for text at the given time: separator, time stamp
// (year/month/day hour:minute:second.hundredths), the guarded text,
// separator.
std::string NoteLogEntry(const DATETIME& time, const char* text);

// text with a guard mark after every run of 43 or more '=' (and the marks
// already after it) that a line end or the end of the text follows.
std::string GuardedEntryText(std::string_view text);
// The text as it was before GuardedEntryText.
std::string UnguardedEntryText(std::string_view text);

// ">>>--- Sent Jotnet\r\n", then the time text, the recipient's display name,
// its host and the note, each followed by "\r\n". The text stays within
// longest bytes: a note too long for it is cut (never inside a UTF-8
// character) and the text still ends with "\r\n", so the log's closing
// separator stays on a line of its own.
std::string SentNoteEntryText(std::string_view time, std::string_view name, std::string_view host,
                              std::string_view note, std::size_t longest);

// "<<<--- Received Jotnet !\r\n", then the sender's name, the host, the
// window's title and the note, each followed by "\r\n".
std::string ReceivedNoteEntryText(std::string_view name, std::string_view host,
                                  std::string_view title, std::string_view note);

// "< >--- AutoReply\r\n", then the host and the display's title, each
// followed by "\r\n", the information lines (each ending its own line),
// the reply's text and "\r\n".
std::string AutoReplyEntryText(std::string_view host, std::string_view title,
                               std::string_view informationLines, std::string_view replyText);

// What a log entry records, from its first line.
enum class LoggedNoteKind { Sent, Received, AutoReply, Other };

// One entry as the history shows it. Every text is bytes of the file, cut
// to the limits below.
struct LoggedNote {
  LoggedNoteKind kind = LoggedNoteKind::Other;
  std::string time;  // "2026-07-04 09:05:03", from the entry's time stamp.
  std::string who;   // The recipient, the sender, or who answered automatically.
  std::string host;
  std::string text;  // The note without the line end the log adds.
  // Where the entry's text lies in the bytes read (the reader of a file
  // makes it the place in the file), and how long it is.
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
  // The entry is longer than what is kept of it: text holds its start.
  bool cut = false;
};

// The longest who and host kept, and the longest note text: the notes the
// program logs are far shorter, so only a log written by something else
// reaches them.
constexpr std::size_t LOGGED_NAME_LONGEST = 255;
constexpr std::size_t LOGGED_HOST_LONGEST = 511;
constexpr std::size_t LOGGED_TEXT_LONGEST = 16384;

// Splits one entry text, as written between the opening and the closing
// separator, into the note's fields; the time is filled in by the caller.
LoggedNote ReadLoggedNote(std::string_view entryText);
