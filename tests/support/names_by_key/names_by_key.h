// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The address book's section read and written one key at a time through
// NamesRead and NamesWrite, as loading and saving are laid down: every key
// read scans the whole file and every key write rewrites it. The program
// reads and writes the section in one pass (settings/name_store.h); the
// tests, the fuzz target and the benchmark hold that to these, entry for
// entry and byte for byte.
#pragma once

#include <vector>

#include "settings/name_store.h"

// Entries 1, 2, ... up to the first missing Name key, at most
// NAME_NUMBER_END - 1 of them, each read into buffers of the reader's
// capacities. A missing Host key gives "", a missing Port key "6711"; with
// readPorts false no Port key is read and every port is "6711".
std::vector<StoredName> ReadStoredNamesByKey(bool readPorts);

// Removes the section, then writes Name, Host and (with writePorts) Port of
// every entry, numbered from 1, and NameCount with their number.
void WriteStoredNamesByKey(const std::vector<StoredName>& names, bool writePorts);
