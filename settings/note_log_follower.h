// Following the note log while it grows: the first look reads the whole
// file, every later one only what was appended since. A log that was
// deleted, cut short or put in place of the old one is read anew.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <ctime>
#include <string>
#include <vector>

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
  void ReadFrom(int descriptor, std::vector<LoggedNote>* notes);
  void Forget();

  std::string path_;
  Seen seen_;
  bool present_ = false;  // Whether the last look found a file.
  off_t consumed_ = 0;    // Bytes read for good: up to the end of the last whole entry.
  // The last bytes before consumed_, looked for again to tell an appended
  // file from a rewritten one of at least the same length.
  std::string lastBytes_;
};
