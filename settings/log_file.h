// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The open and write rules both logs share.
#pragma once

#include <string>

#include "platform/dos/share_file.h"
#include "settings/write_failures.h"

// Opens a log file read-write with the deny-write share mode, creating it
// readable and writable by its owner only (the logs hold people's notes)
// and keeping what it holds. A failed attempt is followed by a 100 ms sleep;
// after the third the open has failed. A path that the file layer refuses
// (a symbolic link, or anything but a regular file) fails at once: waiting
// would not change it. file->Refusal() then says why.
bool OpenLogFile(const std::string& path, ShareFile* file);
// One attempt of OpenLogFile, without a pause: for a retry that is made
// again later anyway.
bool TryOpenLogFile(const std::string& path, ShareFile* file);

// The two logs are two of the files whose failed writes are told.
using LogKind = WrittenFile;
using LogWrite = WriteOutcome;

// Appends entry at the end of the open log file as a whole or not at all:
// a write that fails leaves the file as it was before the entry. The
// outcome is counted by CountWrite, so a full disk is told once rather than
// with every entry.
LogWrite AppendLogEntry(const ShareFile& file, LogKind log, const std::string& entry);
