// Following the note log.
#include "settings/note_log_follower.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/dos/share_file.h"

namespace {

// The file is read in pieces of this size, so that a very long log costs
// no more memory than its entries.
constexpr std::size_t READ_PIECE = 8 << 20;
// How many bytes before the end of what was read are compared again.
constexpr std::size_t LAST_BYTES = 64;

// Appends up to size bytes from offset to into, going on after short reads. False means that the
// end of the file or a read error came first; into then keeps just the bytes that arrived.
bool ReadAt(int descriptor, off_t offset, std::size_t size, std::string* into) {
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
  if (!present_ || now.device != seen_.device || now.inode != seen_.inode || now.size < consumed_) {
    return false;
  }
  std::string again;
  // With 1000 bytes consumed and 64 kept, bytes 936 to 999 are compared. Before any entry was
  // consumed lastBytes_ is empty, and the comparison of zero bytes succeeds.
  const off_t from = consumed_ - static_cast<off_t>(lastBytes_.size());
  return ReadAt(descriptor, from, lastBytes_.size(), &again) && again == lastBytes_;
}

void NoteLogFollower::ReadFrom(int descriptor, std::vector<LoggedNote>* notes) {
  std::string pending;
  off_t readAt = consumed_;
  for (;;) {
    const std::size_t before = pending.size();
    ReadAt(descriptor, readAt, READ_PIECE, &pending);
    const std::size_t got = pending.size() - before;
    readAt += static_cast<off_t>(got);
    NoteLogReading reading = ReadNoteLog(pending, got < READ_PIECE);
    for (LoggedNote& note : reading.notes) {
      notes->push_back(std::move(note));
    }
    if (reading.consumed > 0) {
      // Taken before the erase below, while reading.consumed still indexes pending: of 300
      // consumed bytes, 236 to 299 are kept.
      const std::size_t kept = std::min(reading.consumed, LAST_BYTES);
      lastBytes_.assign(pending, reading.consumed - kept, kept);
    }
    consumed_ += static_cast<off_t>(reading.consumed);
    // What stays in pending is an entry not yet whole. readAt is already past it, so the next
    // piece joins on behind it; on return it is dropped, and the next look reads it again from
    // consumed_.
    pending.erase(0, reading.consumed);
    if (got < READ_PIECE) {
      return;
    }
  }
}

void NoteLogFollower::Forget() {
  present_ = false;
  consumed_ = 0;
  lastBytes_.clear();
  seen_ = Seen{};
}

NoteLogFollower::Change NoteLogFollower::Follow(std::vector<LoggedNote>* notes) {
  notes->clear();
  struct stat status {};
  // The log is the file itself, never what a link in its place points at.
  const bool there = lstat(path_.c_str(), &status) == 0 && S_ISREG(status.st_mode);
  Seen now;
  if (there) {
    now = Seen{status.st_dev, status.st_ino, status.st_size, status.st_mtim};
  }
  if (!there) {
    const bool wasThere = present_ || consumed_ > 0;
    Forget();
    return wasThere ? Change::ReadAnew : Change::None;
  }
  if (Unchanged(now)) {
    return Change::None;
  }
  ShareFile file;
  if (!file.OpenUnlocked(path_.c_str())) {
    const bool wasThere = present_;
    Forget();
    return wasThere ? Change::ReadAnew : Change::None;
  }
  struct stat opened {};
  if (fstat(file.Descriptor(), &opened) == 0) {
    // The path may name another file since lstat, so the open file's own data count. They are
    // taken before the reading: an entry added meanwhile changes the size, and the next look goes
    // on from there.
    now = Seen{opened.st_dev, opened.st_ino, opened.st_size, opened.st_mtim};
  }
  const bool appended = StillHoldsWhatWasRead(file.Descriptor(), now);
  // Must be read before Forget clears present_, or every replaced log would pass for a first look.
  const bool first = !present_;
  if (!appended) {
    Forget();
  }
  ReadFrom(file.Descriptor(), notes);
  present_ = true;
  seen_ = now;
  if (appended) {
    return notes->empty() ? Change::None : Change::Appended;
  }
  // A replaced log without entries still gives ReadAnew, which tells the caller that the earlier
  // ones are gone.
  return first && notes->empty() ? Change::None : Change::ReadAnew;
}
