// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Public: files opened with a share mode (the profile and the logs use it).
//
// The platform lets a program open a file "deny-write": while it holds the
// file open, nobody else may open it for writing. Here that is an advisory
// lock (flock) taken right after the open and held until the close. Every
// open creates its own open file description, so the lock keeps out another
// process and another thread of this process alike.
//
// The files hold what people wrote, so every open takes the path as it is:
// a symbolic link in its place is never followed (a link planted there
// would send the text elsewhere, or create the file it points at), and
// anything but a regular file is refused without waiting on it (a FIFO or a
// device would block the open or swallow the text).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

// Why an open turned down a path that exists.
enum class FileRefusal {
  None,            // Not refused: opened, or failed for an ordinary reason.
  SymbolicLink,    // The path names a symbolic link.
  NotRegularFile,  // A folder, FIFO, device or socket.
};

class ShareFile {
 public:
  ShareFile() = default;
  ~ShareFile();
  ShareFile(ShareFile&& other) noexcept;
  ShareFile& operator=(ShareFile&& other) noexcept;
  ShareFile(const ShareFile&) = delete;
  ShareFile& operator=(const ShareFile&) = delete;

  // Opens path read-write with the deny-write share mode, creating it with
  // createMode when it is missing. Does not wait: a file that someone else
  // holds open this way is a failed open, to be retried by the caller.
  bool OpenDenyWrite(const char* path, mode_t createMode);

  // Opens an existing file for reading under a shared lock, waiting while a
  // rewrite holds the exclusive one.
  bool OpenForReading(const char* path);

  // Opens an existing file for reading without any lock, for a reader that
  // copes with an entry being appended as it reads and must never make a
  // writer wait (the note log's history).
  bool OpenUnlocked(const char* path);

  // Opens a file read-write under an exclusive lock held for a whole
  // rewrite, waiting while others read or rewrite it. With createMode != 0 a
  // missing file is made (and Created() tells so); otherwise a missing file
  // fails with errno ENOENT.
  bool OpenForRewrite(const char* path, mode_t createMode);

  bool IsOpen() const { return descriptor_ >= 0; }
  bool Created() const { return created_; }
  // Why the last open failed, when it refused the path; None otherwise.
  FileRefusal Refusal() const { return refusal_; }
  int Descriptor() const { return descriptor_; }

  // Reads the whole file from its start. Fails for a file longer than limit.
  bool ReadAll(std::string* content, std::size_t limit) const;
  // Writes every byte at the end of the file, or none: when a write fails
  // part way (a full disk), the file is cut back to its old length, so that
  // it never ends in a piece of an entry. The end is looked up at the first
  // append of an open and followed from then on: while the file is open
  // deny-write, no one else writes to it.
  bool Append(const void* data, std::size_t size) const;
  // Writes every byte at offset.
  bool WriteAt(const void* data, std::size_t size, off_t offset) const;

  // Releases the lock and closes the file; nothing when not open.
  void Close();

 private:
  bool OpenLocked(const char* path, int flags, mode_t createMode, int lockOperation);
  // Opens path itself, never through a link and without blocking, and keeps
  // the descriptor only for a regular file; -1 otherwise.
  int OpenRegularFile(const char* path, int flags, mode_t createMode);

  int descriptor_ = -1;
  bool created_ = false;
  FileRefusal refusal_ = FileRefusal::None;
  mutable off_t end_ = -1;  // The end after this open's appends; -1 until the first.
};
