// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Following the note log.
#include "settings/note_log_follower.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>

namespace {

// The file is read in pieces of this size, so that a very long log costs
// no more memory than its entries.
constexpr std::size_t READ_PIECE = 8 << 20;
// How many bytes before the end of what was read are compared again.
constexpr std::size_t LAST_BYTES = 64;

// Gathers short reads until size bytes are appended to *into. At the end of the file or on an
// error the string is cut back to what came, so a caller can tell the count by how much it grew.
bool ReadBytes(int descriptor, off_t offset, std::size_t size, std::string* into) {
  const std::size_t start = into->size();
  into->resize(start + size);
  std::size_t got = 0;
  while (got < size) {
    const ssize_t read =
        pread(descriptor, into->data() + start + got, size - got, offset + static_cast<off_t>(got));
    if (read < 0 && errno == EINTR) {
      continue;
    }
    if (read <= 0) {
      break;
    }
    got += static_cast<std::size_t>(read);
  }
  into->resize(start + got);
  return got == size;
}

}  // namespace

bool NoteLogFollower::Unchanged(const Seen& now) const {
  return present_ && now.device == seen_.device && now.inode == seen_.inode &&
         now.size == seen_.size && now.modified.tv_sec == seen_.modified.tv_sec &&
         now.modified.tv_nsec == seen_.modified.tv_nsec;
}

bool NoteLogFollower::StillHoldsWhatWasRead(int descriptor, const Seen& now) const {
  // The size is held against consumed_, not the size last seen: bytes past consumed_ will be read
  // again anyway, so they may change or go.
  if (!present_ || now.device != seen_.device || now.inode != seen_.inode || now.size < consumed_) {
    return false;
  }
  std::string again;
  const off_t from = consumed_ - static_cast<off_t>(lastBytes_.size());
  return ReadBytes(descriptor, from, lastBytes_.size(), &again) && again == lastBytes_;
}

// Throughout, readAt is consumed_ plus the size of pending. What pending still holds on return is
// dropped and read again from consumed_ at the next look, which is how a half-written entry is
// told once it is whole.
void NoteLogFollower::ReadFrom(int descriptor, Change change, const Take& take) {
  std::string pending;
  off_t readAt = consumed_;
  for (;;) {
    const std::size_t before = pending.size();
    ReadBytes(descriptor, readAt, READ_PIECE, &pending);
    const std::size_t got = pending.size() - before;
    readAt += static_cast<off_t>(got);
    // A file that ends exactly with a piece takes one more, empty read to get here.
    const bool atEnd = got < READ_PIECE;
    NoteLogReading reading = ReadNoteLog(pending, atEnd);
    // The reader counts offsets from the start of pending, which lies at consumed_ in the file, so
    // this is taken before consumed_ moves on below.
    const auto base = static_cast<std::uint64_t>(consumed_);
    for (LoggedNote& note : reading.notes) {
      note.offset += base;
    }
    std::vector<LoggedNote> notes;
    // A cut entry of an earlier piece ends where this piece's first entry
    // opens (or, for now, at the file's end).
    if (holdingOpenEnded_ && (reading.firstOpening != std::string_view::npos || atEnd)) {
      // With a held entry whose text starts at 70, a base of 8388608 and the first opening at 392,
      // the end is 8389000 and the length 8388930.
      const std::uint64_t end = reading.firstOpening != std::string_view::npos
                                    ? base + reading.firstOpening
                                    : static_cast<std::uint64_t>(readAt);
      openEnded_.length = end - openEnded_.offset;
      notes.push_back(std::move(openEnded_));
      holdingOpenEnded_ = false;
    }
    if (reading.lastOpenEnded) {
      openEnded_ = std::move(reading.notes.back());
      reading.notes.pop_back();
      holdingOpenEnded_ = true;
    }
    std::move(reading.notes.begin(), reading.notes.end(), std::back_inserter(notes));
    if (holdingOpenEnded_ && atEnd) {
      openEnded_.length = static_cast<std::uint64_t>(readAt) - openEnded_.offset;
      notes.push_back(std::move(openEnded_));
      holdingOpenEnded_ = false;
    }
    if (!notes.empty()) {
      take(change, notes);
    }
    if (reading.consumed > 0) {
      // Must come before the erase below. With 1000 bytes consumed, bytes 936 to 999 are kept;
      // with 10, just those 10.
      const std::size_t kept = std::min(reading.consumed, LAST_BYTES);
      lastBytes_.assign(pending, reading.consumed - kept, kept);
    }
    consumed_ += static_cast<off_t>(reading.consumed);
    pending.erase(0, reading.consumed);
    if (atEnd) {
      return;
    }
  }
}

bool NoteLogFollower::ReadAt(std::uint64_t offset, std::uint64_t length, std::string* bytes) const {
  bytes->clear();
  // The length is checked before ReadBytes makes room for that many bytes.
  if (!file_.IsOpen() || length > LOGGED_ENTRY_LONGEST) {
    return false;
  }
  return ReadBytes(file_.Descriptor(), static_cast<off_t>(offset), static_cast<std::size_t>(length),
                   bytes);
}

void NoteLogFollower::Forget() {
  holdingOpenEnded_ = false;
  openEnded_ = LoggedNote{};
  file_.Close();
  present_ = false;
  consumed_ = 0;
  lastBytes_.clear();
  seen_ = Seen{};
}

NoteLogFollower::Change NoteLogFollower::Follow(std::vector<LoggedNote>* notes) {
  notes->clear();
  return Follow([notes](Change, std::vector<LoggedNote>& piece) {
    std::move(piece.begin(), piece.end(), std::back_inserter(*notes));
  });
}

NoteLogFollower::Change NoteLogFollower::Follow(const Take& take) {
  struct stat status {};
  // The log is the file itself, never what a link in its place points at.
  const bool there = lstat(path_.c_str(), &status) == 0 && S_ISREG(status.st_mode);
  Seen now;
  if (there) {
    now = Seen{status.st_dev, status.st_ino, status.st_size, status.st_mtim};
  }
  std::vector<LoggedNote> none;
  if (!there) {
    // Forget clears both, so the loss is told once and later looks at a missing file return None.
    const bool wasThere = present_ || consumed_ > 0;
    Forget();
    if (wasThere) {
      take(Change::ReadAnew, none);
    }
    return wasThere ? Change::ReadAnew : Change::None;
  }
  if (Unchanged(now)) {
    return Change::None;
  }
  ShareFile file;
  if (!file.OpenUnlocked(path_.c_str())) {
    const bool wasThere = present_;
    Forget();
    if (wasThere) {
      take(Change::ReadAnew, none);
    }
    return wasThere ? Change::ReadAnew : Change::None;
  }
  struct stat opened {};
  // The path may have come to name another file since lstat; what is remembered must describe the
  // one being read.
  if (fstat(file.Descriptor(), &opened) == 0) {
    now = Seen{opened.st_dev, opened.st_ino, opened.st_size, opened.st_mtim};
  }
  const bool appended = StillHoldsWhatWasRead(file.Descriptor(), now);
  // Taken before Forget clears present_.
  const bool first = !present_;
  if (!appended) {
    Forget();
  }
  // A file read anew (or gone) is told before its notes, even when it holds
  // none, so that what was shown of the old one goes.
  bool told = false;
  const Change change = appended ? Change::Appended : Change::ReadAnew;
  const Take counted = [&](Change, std::vector<LoggedNote>& notes) {
    told = true;
    take(change, notes);
  };
  if (!appended && !first) {
    counted(change, none);
  }
  ReadFrom(file.Descriptor(), change, counted);
  // Until here file_ is the earlier look's file, or closed after Forget, so during a fresh read
  // ReadAt fails inside take.
  file_ = std::move(file);
  present_ = true;
  // This state was taken before reading, so an entry added meanwhile makes the next look differ
  // from it.
  seen_ = now;
  if (appended) {
    return told ? Change::Appended : Change::None;
  }
  // A first look that finds no entries is no news; a replaced file has already set told through
  // the empty call above.
  return first && !told ? Change::None : Change::ReadAnew;
}
