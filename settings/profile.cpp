// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Reading and rewriting the private profile file.
//
// Every call opens the file, works on its whole text in memory and closes
// it again. A read holds a shared lock on the file, a write an exclusive one
// from before it reads the file until after it has written it back, so two
// copies of the program cannot interleave their rewrites.
#include "settings/profile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/dos/share_file.h"
#include "settings/debug_log.h"
#include "settings/profile_text.h"

namespace {

// A new profile file may be read by others, as files a program makes
// usually are; the user's umask narrows it further.
constexpr mode_t PROFILE_CREATE_MODE = 0666;

// Leaves text in buffer, cut to capacity - 1 bytes, terminated.
void CopyOut(std::string_view text, char* buffer, std::size_t capacity) {
  if (buffer == nullptr || capacity == 0) {
    return;
  }
  const std::size_t length = std::min(text.size(), capacity - 1);
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
}

std::string_view TextOf(const char* text) {
  return text == nullptr ? std::string_view() : text;
}

// Puts updated in place of old in the same file. The blocks for a longer
// text are reserved first, so that a full disk fails before any byte is
// changed; if writing still fails, the old text is put back.
bool RewriteInPlace(const ShareFile& file, const std::string& old, const std::string& updated) {
  if (updated == old) {
    return true;
  }
  if (updated.size() > old.size()) {
    const int reserved =
        fallocate(file.Descriptor(), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(updated.size()));
    if (reserved != 0 && errno != EOPNOTSUPP && errno != ENOSYS) {
      return false;
    }
  }
  if (file.WriteAt(updated.data(), updated.size(), 0) &&
      ftruncate(file.Descriptor(), static_cast<off_t>(updated.size())) == 0) {
    return true;
  }
  // Put the old text back as far as the file lets us, so that it is not
  // left half written; the update itself is lost and reported as such.
  if (file.WriteAt(old.data(), old.size(), 0)) {
    const int restored = ftruncate(file.Descriptor(), static_cast<off_t>(old.size()));
    static_cast<void>(restored);
  }
  return false;
}

}  // namespace

void CopyProfileValue(const char* text, char* buffer, std::size_t capacity) {
  CopyOut(TextOf(text), buffer, capacity);
}

int ProfileReadText(const char* fileName, std::string* content) {
  content->clear();
  ShareFile file;
  if (!file.OpenForReading(fileName) || !file.ReadAll(content, PROFILE_SIZE_LIMIT)) {
    WriteFileRefusedLine(fileName, file.Refusal());
    content->clear();
    return PROFILE_NO_FILE;
  }
  return PROFILE_FOUND;
}

int ProfileRewrite(const char* fileName, bool mayCreate, const ProfileComposer& compose) {
  ShareFile file;
  if (!file.OpenForRewrite(fileName, mayCreate ? PROFILE_CREATE_MODE : 0)) {
    const int openError = errno;
    WriteFileRefusedLine(fileName, file.Refusal());
    return openError == ENOENT && !mayCreate ? PROFILE_NO_SECTION : PROFILE_NO_FILE;
  }
  std::string content;
  std::string updated;
  int result = PROFILE_NO_FILE;
  if (file.ReadAll(&content, PROFILE_SIZE_LIMIT)) {
    result = compose(content, &updated);
    if (!RewriteInPlace(file, content, updated)) {
      result = PROFILE_NO_FILE;
    }
  }
  return result != PROFILE_NO_FILE && file.Created() ? PROFILE_FOUND : result;
}

int ProfileRead(const char* section, const char* key, const char* defaultValue, char* buffer,
                std::size_t capacity, const char* fileName) {
  CopyOut(TextOf(defaultValue), buffer, capacity);
  std::string content;
  if (ProfileReadText(fileName, &content) != PROFILE_FOUND) {
    return PROFILE_NO_FILE;
  }
  std::string value;
  const int result = FindProfileValue(content, TextOf(section), TextOf(key), &value);
  if (result == PROFILE_FOUND) {
    CopyOut(value, buffer, capacity);
  }
  return result;
}

int ProfileWrite(const char* section, const char* key, const char* value, const char* fileName) {
  if (section == nullptr || !ProfileUpdateIsValid(section, TextOf(key), TextOf(value))) {
    return PROFILE_NO_FILE;
  }
  // Only a write that sets a key may create the file: a removal from a
  // missing file has nothing to do.
  const bool setsKey = !TextOf(key).empty() && !TextOf(value).empty();
  return ProfileRewrite(fileName, setsKey, [&](std::string_view content, std::string* updated) {
    return UpdateProfileText(content, section, TextOf(key), TextOf(value), updated);
  });
}
