// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The rules of the profile file's format, applied to its bytes in memory.
//
// ProfileRead and ProfileWrite (profile.h) lock the file, read it whole,
// apply these and write the result back; the fuzz target and the tests use
// them directly. A line is everything up to and including its line feed (the
// last line may have none); a carriage return before the line feed belongs to
// the line end. Lines are never split, however long they are.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Result codes of ProfileRead and ProfileWrite, and of the lookups below.
constexpr int PROFILE_FOUND = 0;  // Read: found. Write: done in place or file created.
// Read: the file cannot be opened. Write: nothing was stored (the file
// cannot be made, opened for writing or written, or the texts are refused);
// the file is left as it was.
constexpr int PROFILE_NO_FILE = 1;
constexpr int PROFILE_NO_SECTION = 2;
constexpr int PROFILE_NO_KEY = 3;

// The bracketed header text of a section: the name unchanged when it begins
// with "[", otherwise "[" + name + "]".
std::string ProfileHeaderText(std::string_view section);

// A key and its value, as the writer lays them out: "  key=value".
using ProfileKeyValue = std::pair<std::string_view, std::string_view>;

// Appends a section as the writer adds a new one: its header line (after a
// line feed, should text end without one), a key line for each pair in
// order, and the blank line that closes it. The texts must pass
// ProfileUpdateIsValid; keys are not looked for elsewhere in text.
void AppendProfileSection(std::string* text, std::string_view section,
                          const std::vector<ProfileKeyValue>& keys);

// A line of a section as the reader sees it: text is the line after its
// leading spaces, value everything after its first "=" (the line end not
// included, nothing trimmed).
struct ProfileKeyLine {
  std::string_view text;
  std::string_view value;
};

// Calls visit, in file order, for every line holding "=" in the reader's
// section: from the first header of section up to the next header (blank
// lines do not end it). visit returns false to stop the walk. Returns
// whether the section was found.
bool WalkProfileSection(std::string_view content, std::string_view section,
                        const std::function<bool(const ProfileKeyLine&)>& visit);

// Whether the line is one of key: its text begins with key, letters
// compared without regard to case. A prefix test, as the reader makes it.
bool KeyLineMatches(const ProfileKeyLine& line, std::string_view key);

// Looks key up in section. Returns PROFILE_FOUND with the value (the line
// end not included, nothing trimmed), PROFILE_NO_SECTION or PROFILE_NO_KEY.
int FindProfileValue(std::string_view content, std::string_view section, std::string_view key,
                     std::string* value);

// Whether ProfileWrite accepts these texts: none may hold a line end (it
// would split the line and plant lines of its own), a key may neither
// begin with a space, "[" or ";" nor hold "=" (the line could never be read
// back), and an empty key comes only with an empty value (section removal).
bool ProfileUpdateIsValid(std::string_view section, std::string_view key, std::string_view value);

// Sets key to value in section, removes the key (empty value) or the whole
// section (empty key and value). Leaves the new file text in updated and
// returns PROFILE_FOUND (done in place), PROFILE_NO_SECTION or
// PROFILE_NO_KEY (the section ran to the end of the text). The texts must
// pass ProfileUpdateIsValid.
int UpdateProfileText(std::string_view content, std::string_view section, std::string_view key,
                      std::string_view value, std::string* updated);
