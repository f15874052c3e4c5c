// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Share-mode opens as advisory locks held while the file is open.
#include "platform/dos/share_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

ShareFile::~ShareFile() {
  Close();
}

ShareFile::ShareFile(ShareFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)),
      created_(std::exchange(other.created_, false)),
      refusal_(std::exchange(other.refusal_, FileRefusal::None)),
      end_(std::exchange(other.end_, -1)) {}

ShareFile& ShareFile::operator=(ShareFile&& other) noexcept {
  if (this != &other) {
    Close();
    descriptor_ = std::exchange(other.descriptor_, -1);
    created_ = std::exchange(other.created_, false);
    refusal_ = std::exchange(other.refusal_, FileRefusal::None);
    end_ = std::exchange(other.end_, -1);
  }
  return *this;
}

bool ShareFile::OpenDenyWrite(const char* path, mode_t createMode) {
  return OpenLocked(path, O_RDWR | O_CREAT, createMode, LOCK_EX | LOCK_NB);
}

bool ShareFile::OpenForReading(const char* path) {
  return OpenLocked(path, O_RDONLY, 0, LOCK_SH);
}

bool ShareFile::OpenUnlocked(const char* path) {
  Close();
  refusal_ = FileRefusal::None;
  if (path == nullptr) {
    errno = EINVAL;
    return false;
  }
  descriptor_ = OpenRegularFile(path, O_RDONLY, 0);
  created_ = false;
  return descriptor_ >= 0;
}

bool ShareFile::OpenForRewrite(const char* path, mode_t createMode) {
  if (createMode == 0) {
    return OpenLocked(path, O_RDWR, 0, LOCK_EX);
  }
  // Try the existing file first so that Created() is only true for a file
  // this call made; a file that appears in between is simply opened.
  for (;;) {
    if (OpenLocked(path, O_RDWR, 0, LOCK_EX)) {
      return true;
    }
    if (errno != ENOENT) {
      return false;
    }
    if (OpenLocked(path, O_RDWR | O_CREAT | O_EXCL, createMode, LOCK_EX)) {
      created_ = true;
      return true;
    }
    if (errno != EEXIST) {
      return false;
    }
  }
}

int ShareFile::OpenRegularFile(const char* path, int flags, mode_t createMode) {
  int descriptor = -1;
  do {
    descriptor = open(path, flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, createMode);
  } while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) {
    if (errno == ELOOP) {
      refusal_ = FileRefusal::SymbolicLink;
    } else if (errno == EISDIR || errno == ENXIO) {
      // A folder, or a socket or device, which a regular file never is.
      refusal_ = FileRefusal::NotRegularFile;
    }
    return -1;
  }
  struct stat status {};
  if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    refusal_ = FileRefusal::NotRegularFile;
    close(descriptor);
    errno = EINVAL;
    return -1;
  }
  // Not blocking was only for the open; reads and writes of a regular file
  // go on as usual.
  const int statusFlags = fcntl(descriptor, F_GETFL);
  if (statusFlags < 0 || fcntl(descriptor, F_SETFL, statusFlags & ~O_NONBLOCK) != 0) {
    const int flagError = errno;
    close(descriptor);
    errno = flagError;
    return -1;
  }
  return descriptor;
}

bool ShareFile::OpenLocked(const char* path, int flags, mode_t createMode, int lockOperation) {
  Close();
  refusal_ = FileRefusal::None;
  if (path == nullptr) {
    errno = EINVAL;
    return false;
  }
  const int descriptor = OpenRegularFile(path, flags, createMode);
  if (descriptor < 0) {
    return false;
  }
  int locked = -1;
  do {
    locked = flock(descriptor, lockOperation);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    const int lockError = errno;
    close(descriptor);
    errno = lockError;
    return false;
  }
  descriptor_ = descriptor;
  created_ = false;
  return true;
}

bool ShareFile::ReadAll(std::string* content, std::size_t limit) const {
  content->clear();
  if (descriptor_ < 0) {
    return false;
  }
  char chunk[16384];
  off_t offset = 0;
  for (;;) {
    const ssize_t got = pread(descriptor_, chunk, sizeof chunk, offset);
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    if (got == 0) {
      return true;
    }
    if (content->size() + static_cast<std::size_t>(got) > limit) {
      errno = EFBIG;
      return false;
    }
    content->append(chunk, static_cast<std::size_t>(got));
    offset += got;
  }
}

bool ShareFile::Append(const void* data, std::size_t size) const {
  if (descriptor_ < 0) {
    return false;
  }
  if (end_ < 0) {
    end_ = lseek(descriptor_, 0, SEEK_END);
    if (end_ < 0) {
      return false;
    }
  }
  const off_t end = end_;
  if (WriteAt(data, size, end)) {
    end_ = end + static_cast<off_t>(size);
    return true;
  }
  const int writeError = errno;
  // Cutting a file shorter needs no room, so this succeeds where the write
  // could not; the caller hears of the write's failure either way.
  const int truncated = ftruncate(descriptor_, end);
  static_cast<void>(truncated);
  errno = writeError;
  return false;
}

bool ShareFile::WriteAt(const void* data, std::size_t size, off_t offset) const {
  if (descriptor_ < 0) {
    return false;
  }
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t put = pwrite(descriptor_, bytes, size, offset);
    if (put < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    bytes += put;
    size -= static_cast<std::size_t>(put);
    offset += put;
  }
  return true;
}

void ShareFile::Close() {
  if (descriptor_ >= 0) {
    // Closing the last descriptor of the open file releases its lock.
    close(descriptor_);
    descriptor_ = -1;
  }
  created_ = false;
  end_ = -1;
}
