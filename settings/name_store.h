// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The address book as the profile file holds it: section "Jotnet/2_Names"
// with the keys Name%04d, Host%04d and Port%04d per entry, numbered from 1
// without gaps, and NameCount after them.
//
// Each key read of the profile scans the whole file and each key write
// rewrites it, so a full book would cost thousands of passes. The routines
// here read the section in one pass and write it in one rewrite, with the
// results of reading and writing it key by key (NamesRead, NamesWrite) to
// the byte; the tests hold them to a key-by-key reference.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Loading reads entries numbered below this.
inline constexpr int NAME_NUMBER_END = 1500;
// The reader's buffers, terminator included: a value is cut to one byte less.
inline constexpr std::size_t STORED_NAME_CAPACITY = 512;
inline constexpr std::size_t STORED_HOST_CAPACITY = 512;
inline constexpr std::size_t STORED_PORT_CAPACITY = 8;
// The port of an entry without a Port key, and of every entry while ports
// are neither read nor written.
inline constexpr const char* DEFAULT_PORT_TEXT = "6711";

struct StoredName {
  std::string name;  // First name first, as stored.
  std::string host;
  std::string port;

  bool operator==(const StoredName&) const = default;
};

// Entries 1, 2, ... up to the first missing Name key, at most
// NAME_NUMBER_END - 1 of them. A missing Host key gives "", a missing Port
// key "6711"; with readPorts false no Port key is looked at and every port
// is "6711". Values are cut to the reader's buffers. No file or no section
// gives no entries.
std::vector<StoredName> ReadStoredNames(bool readPorts);
// The same from a file's text (one pass over it).
std::vector<StoredName> StoredNamesFromText(std::string_view content, bool readPorts);

// Replaces the section by these entries, renumbered from 1, in one rewrite
// of the file under its lock: the section is removed, then Name, Host and
// (with writePorts) Port of every entry are set in turn, then NameCount to
// their number. A value that the profile cannot hold (empty, or holding a
// line end) is left out, as NamesWrite leaves it out. Returns PROFILE_FOUND,
// or PROFILE_NO_FILE when the file could not be read or written; the file
// is then as it was.
int WriteStoredNames(const std::vector<StoredName>& names, bool writePorts);
// The new text of a file whose text was content after that save.
std::string StoredNamesSaveText(std::string_view content, const std::vector<StoredName>& names,
                                bool writePorts);
