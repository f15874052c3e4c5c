// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The private profile file: an INI-style text file of sections and key lines
// that the program reads and rewrites itself.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "settings/profile_text.h"

// Result codes: PROFILE_FOUND and the rest (profile_text.h), which the
// text's own lookups give as well.

// Both routines hold an advisory lock on the file for the whole call, shared
// for a read and exclusive for a write, so that copies of the program on
// other ports never interleave their rewrites. A write rewrites the same
// file in place. Lines of any length are read whole: a long line is matched
// only by its beginning and copied through unchanged. A profile path that
// names a symbolic link or anything but a regular file (a FIFO, a device, a
// folder) is refused without waiting on it, with a debug line: a read then
// gives the default and a write stores nothing (PROFILE_NO_FILE).

// Leaves the value of key in section (or the default) in buffer, at most
// capacity bytes with the terminator.
int ProfileRead(const char* section, const char* key, const char* defaultValue, char* buffer,
                std::size_t capacity, const char* fileName);
// Leaves text (a null one as empty) in buffer as ProfileRead leaves a
// value: cut to capacity - 1 bytes and terminated; nothing for a null
// buffer or no capacity.
void CopyProfileValue(const char* text, char* buffer, std::size_t capacity);
// Sets key to value; an empty value removes the key, an empty key with an
// empty value removes the section. Texts holding a line end, a key that
// holds "=" or begins with a space, "[" or ";", and an empty key with a
// value are refused with PROFILE_NO_FILE.
int ProfileWrite(const char* section, const char* key, const char* value, const char* fileName);

// A profile file larger than this is treated as one that cannot be read, by
// readers and writers alike.
constexpr std::size_t PROFILE_SIZE_LIMIT = 16 * 1024 * 1024;

// For callers that look up or change many keys at once: the same file
// access as above, done once.
//
// ProfileReadText leaves the whole file in content under the shared lock.
// Returns PROFILE_FOUND, or PROFILE_NO_FILE with content empty.
int ProfileReadText(const char* fileName, std::string* content);

// Composes the new text of a file from its current one (empty for a missing
// file) and returns a result code.
using ProfileComposer = std::function<int(std::string_view content, std::string* updated)>;

// Rewrites the file once, in place, holding the exclusive lock from before
// the read until after the write. A missing file is made when mayCreate is
// set (then the result is PROFILE_FOUND); otherwise nothing is done and the
// result is PROFILE_NO_SECTION, as a missing file holds no section. Returns
// compose's result, or PROFILE_NO_FILE when the file cannot be opened, read
// or written back; the file is then left as it was.
int ProfileRewrite(const char* fileName, bool mayCreate, const ProfileComposer& compose);

// The same, bound to MainSection and ProfilePath with a key of SettingKeys.
// A write that stores nothing (PROFILE_NO_FILE) is a failed write of the
// settings, counted and told by CountWrite.
int SettingRead(int index, const char* defaultValue, char* buffer, std::size_t capacity);
int SettingWrite(int index, const char* value);

// The address book's section. Its name never takes the port suffix of the
// main section.
inline constexpr const char* NAMES_SECTION = "Jotnet/2_Names";

// The same, bound to NAMES_SECTION and ProfilePath.
int NamesRead(const char* key, const char* defaultValue, char* buffer, std::size_t capacity);
int NamesWrite(const char* key, const char* value);

// Flag tests. They are not each other's opposite.
bool ValueIsOn(const char* text);
bool ValueIsOff(const char* text);
