// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The notes of the history window and the search over them, apart from the
// window: an index of every note read from the note log, in file order, and
// the ones the search lets through, shown newest first.
//
// The index keeps of every note only where its entry lies in the log, its
// kind and its time. The newest notes are kept whole as well, up to a bound
// of memory; any other note is read back from the log when it is shown or
// searched, so a log of any length costs bounded memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "settings/note_log_reader.h"

// The most notes indexed; past it the oldest go.
constexpr std::size_t HISTORY_NOTES_LARGEST = 1000000;
// The most memory the notes kept whole take (an estimate of their bytes).
constexpr std::size_t HISTORY_KEPT_BYTES_LARGEST = 32 << 20;

class NoteHistory {
 public:
  // Reads the length bytes at offset of the log (a note's entry text, as
  // the note's offset and length say); false when they cannot be read.
  using EntryReader =
      std::function<bool(std::uint64_t offset, std::uint64_t length, std::string* text)>;

  // Without a reader every note is kept whole.
  explicit NoteHistory(EntryReader reader = {},
                       std::size_t keptBytesLargest = HISTORY_KEPT_BYTES_LARGEST);

  // Replaces every note (the log was read anew); the memory of the old
  // ones goes back.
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
  std::size_t TotalCount() const { return rows_.size(); }
  // Row 0 is the newest note shown. A note that cannot be read back any
  // more has its kind and time and no text.
  LoggedNote Shown(std::size_t row) const;
  // The estimated bytes of the notes kept whole.
  std::size_t KeptBytes() const { return keptBytes_; }

 private:
  struct Row {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    std::uint64_t time = 0;  // YYYYMMDDhhmmss.
    LoggedNoteKind kind = LoggedNoteKind::Other;
    bool cut = false;
    std::unique_ptr<LoggedNote> kept;  // Without its time, which the row has.
  };

  LoggedNote NoteOf(const Row& row) const;
  bool Matches(std::uint32_t note) const;
  void SearchAll();
  void LetGoOfOldKept();

  EntryReader reader_;
  std::size_t keptBytesLargest_;
  std::vector<Row> rows_;
  // Rows before this one are not kept whole.
  std::size_t firstKept_ = 0;
  std::size_t keptBytes_ = 0;
  // The notes let through, oldest first (row 0 is the last).
  std::vector<std::uint32_t> shown_;
  std::string query_;
  std::vector<std::string> words_;
};

// What the kind column says of a note.
const char* LoggedNoteKindText(LoggedNoteKind kind);
// The first line of a note's text.
std::string_view FirstLine(std::string_view text);
// What the history says of a note it cannot show whole, of its size.
std::string CutNoteText(std::uint64_t length);
