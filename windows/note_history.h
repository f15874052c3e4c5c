// The notes of the history window and the search over them, apart from the
// window: every note read from the note log, in file order, and the ones
// the search lets through, shown newest first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "settings/note_log_reader.h"

// The most notes kept; past it the oldest go, so that a log without end
// costs bounded memory.
constexpr std::size_t HISTORY_NOTES_LARGEST = 1000000;

class NoteHistory {
 public:
  // Replaces every note (the log was read anew).
  void Replace(std::vector<LoggedNote> notes);
  // Adds notes newer than all the others; returns how many of them the
  // search lets through, which are now the first rows. (When the oldest
  // notes had to go, every row is counted anew and the number is all of
  // them.)
  std::size_t Append(std::vector<LoggedNote> notes);
  // Lets through only the notes whose person, host or text holds every
  // word of query (blank-separated, case ignored for ASCII letters); an
  // empty query lets every note through.
  void Search(std::string_view query);

  std::size_t ShownCount() const { return shown_.size(); }
  std::size_t TotalCount() const { return notes_.size(); }
  // Row 0 is the newest note shown.
  const LoggedNote& Shown(std::size_t row) const;

 private:
  bool Matches(std::uint32_t note) const;
  void SearchAll();

  std::vector<LoggedNote> notes_;
  // Per note: its person, host and text in ASCII lower case, what the
  // search looks through.
  std::vector<std::string> searched_;
  // The notes let through, oldest first (row 0 is the last).
  std::vector<std::uint32_t> shown_;
  std::string query_;
  std::vector<std::string> words_;
};

// What the kind column says of a note.
const char* LoggedNoteKindText(LoggedNoteKind kind);
// The first line of a note's text.
std::string_view FirstLine(std::string_view text);
