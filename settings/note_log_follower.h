// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Following the note log while it grows: the first look reads the whole
// file, every later one only what was appended since. A log that was
// deleted, cut short or put in place of the old one is read anew.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "platform/dos/share_file.h"
#include "settings/note_log_reader.h"

class NoteLogFollower {
 public:
  explicit NoteLogFollower(std::string path) : path_(std::move(path)) {}

  enum class Change {
    None,      // Nothing new.
    Appended,  // notes holds the entries added at the end.
    ReadAnew,  // notes holds every entry the file holds now (none when it is gone).
  };

  // Looks at the file; cheap when it has not changed since the last look.
  Change Follow(std::vector<LoggedNote>* notes);
  // The same, handing the notes over a piece of the file at a time, so that
  // a long log never has every note's text in memory at once: take is
  // called with the change the notes belong to (first with no notes when
  // the file is read anew), then with each piece's notes, in file order.
  // Each note's offset is its place in the file.
  using Take = std::function<void(Change change, std::vector<LoggedNote>& notes)>;
  Change Follow(const Take& take);

  // Reads length bytes of the file at offset, as it was at the last look
  // (a note's entry text); false when they cannot be read.
  bool ReadAt(std::uint64_t offset, std::uint64_t length, std::string* bytes) const;

 private:
  struct Seen {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    timespec modified{};
  };

  bool Unchanged(const Seen& now) const;
  // Whether the file open at descriptor still holds what was read of it.
  bool StillHoldsWhatWasRead(int descriptor, const Seen& now) const;
  void ReadFrom(int descriptor, Change change, const Take& take);
  void Forget();

  std::string path_;
  Seen seen_;
  bool present_ = false;  // Whether the last look found a file.
  off_t consumed_ = 0;    // Bytes read for good: up to the end of the last whole entry.
  // The last bytes before consumed_, looked for again to tell an appended
  // file from a rewritten one of at least the same length.
  std::string lastBytes_;
  // The file as it was at the last look, kept open for ReadAt.
  ShareFile file_;
  // A cut entry whose end is not found yet: it is handed over once the
  // next entry's opening shows where it ends, or at the file's end.
  bool holdingOpenEnded_ = false;
  LoggedNote openEnded_;
};
