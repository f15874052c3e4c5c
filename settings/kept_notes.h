// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Notes that wait: a note that could not be delivered because nothing
// listened at its recipient, kept with the recipient's entry until that
// recipient's copy can be reached again, in a file of its own beside the
// profile ("Jotnet2.KEPT", or "Jotnet2_<port>.KEPT" for a copy on another
// port than 6711, so that two copies never share one).
//
// The file is text, one field a line, written whole (to a temporary file
// that is then renamed over it) or not at all, readable and writable by its
// owner only:
//
//   JOTNET2 KEPT NOTES 1          the first line, the layout's version
//   wait                          a record's first line: its state
//   first 1767571200              the first try, seconds since 1970 (UTC)
//   name Jones, Bob               the entry's name as shown
//   host pc2;10.0.0.3             the entry's host text
//   port 6711                     the port the note goes to
//   text Hello\r\nBob             the note, escaped (below)
//   end                           the record is whole
//
// In the note, a backslash is written "\\", CR "\r", LF "\n" and every
// other byte below 0x20, and 0x7F, as "\xHH". A record not ended by "end",
// or with a field missing or unreadable, is passed over, so a file cut at
// any byte still gives every record that was whole. The state "sent" (of
// the same length as "wait") marks a record that was delivered or given up
// but could not be removed, since the file could not be rewritten: it is
// written in place, which needs no room on a full disk, so that the note is
// never sent twice.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t KEPT_NOTES_LIMIT = 1000;
inline constexpr std::size_t KEPT_FILE_LIMIT = 4 * 1024 * 1024;
// A note kept longer than this is given up.
inline constexpr std::int64_t KEPT_NOTE_LIFETIME_SECONDS = 7 * 24 * 60 * 60;

struct KeptNote {
  std::uint64_t id = 0;         // Given by the store, for this run only.
  std::int64_t firstTry = 0;    // Seconds since 1970, UTC.
  std::string name;             // The entry's name as shown.
  std::string host;             // The entry's host text.
  unsigned long port = 0;       // Where the note goes.
  std::string text;             // The note, bytes.
  std::size_t stateOffset = 0;  // Where its state line begins in the file.
};

// The layout above, both ways: the text of notes (with each note's state
// offset set), and the whole records of a text.
std::string KeptNotesText(std::vector<KeptNote>* notes);
std::vector<KeptNote> ParseKeptNotes(std::string_view text);

// The kept notes' file of this copy: beside the profile, named for the port.
std::string KeptNotesPath();

enum class KeepOutcome {
  Kept,
  TooMany,     // KEPT_NOTES_LIMIT notes wait already.
  TooLarge,    // The file would grow past KEPT_FILE_LIMIT.
  NotWritten,  // The file could not be written: the note is not kept.
};

enum class RemoveOutcome {
  Removed,
  MarkedInPlace,  // The file could not be rewritten; the record is marked.
  NotWritten,     // Neither: the note may be sent again at the next start.
  NoSuchNote,
};

// The notes that wait, in the order they were kept, and their file. Main
// thread only.
class KeptNotes {
 public:
  explicit KeptNotes(std::string path) : path_(std::move(path)) {}

  // Reads the file anew; a missing file holds no notes. False when the file
  // exists but cannot be read (it is then left alone, and no note kept
  // until it can be).
  bool Load();
  KeepOutcome Keep(KeptNote note);
  RemoveOutcome Remove(std::uint64_t id);

  const std::vector<KeptNote>& Notes() const { return notes_; }
  const KeptNote* Find(std::uint64_t id) const;
  const std::string& Path() const { return path_; }

 private:
  bool Write(std::vector<KeptNote>* notes) const;
  bool MarkInPlace(const KeptNote& note) const;

  std::string path_;
  std::vector<KeptNote> notes_;
  std::uint64_t nextId_ = 1;
  bool readable_ = true;
};
