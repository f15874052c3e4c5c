// Reading the note log back: the one reader of the entries LogNote writes,
// for the history window and for whatever else looks into the log.
//
// An entry is a separator line, a time stamp line, the entry text and a
// separator again. The opening (a separator line at the start of a line and
// a time stamp line) is what marks an entry; the text is written as it
// came, so a note may hold separator lines of its own, and the separator
// that closes an entry is the last one before the next entry's opening.
// Lines may end in CR LF, as the program writes them, or in LF alone (a log
// that an editor or a copy converted). What is not framed so (bytes before
// the first entry or after a closing separator, an entry cut short without
// its closing separator) is skipped; the last entry is not read until its
// closing separator ends the file, since it may still be being written.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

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
};

// The longest who and host kept, and the longest note text: the notes the
// program logs are far shorter, so only a log written by something else
// reaches them.
constexpr std::size_t LOGGED_NAME_LONGEST = 255;
constexpr std::size_t LOGGED_HOST_LONGEST = 511;
constexpr std::size_t LOGGED_TEXT_LONGEST = 16384;
// A last entry that has not closed within this many bytes never will: it is
// given up, so that a broken piece at the end holds nothing up for long.
constexpr std::size_t LOGGED_ENTRY_LONGEST = 1 << 20;

struct NoteLogReading {
  std::vector<LoggedNote> notes;  // In file order.
  // How many bytes of the input are read for good: the next reading of a
  // growing file starts here, at the start of an entry not yet complete.
  std::size_t consumed = 0;
};

// Reads the entries of bytes, a piece of the log that starts at an entry
// boundary (the start of the file, or where the last reading stopped).
// endOfFile: the bytes reach the file's present end, so a separator at
// their end closes the last entry; a piece read before the end leaves that
// for the next piece to decide.
NoteLogReading ReadNoteLog(std::string_view bytes, bool endOfFile = true);

// Splits one entry text into the note's fields; the time is filled in by
// the caller.
LoggedNote ReadLoggedNote(std::string_view entryText);
