// The open rule both logs share.
#pragma once

#include <string>

#include "platform/dos/share_file.h"

// Opens a log file read-write with the deny-write share mode, creating it
// readable and writable by its owner only (the logs hold people's notes)
// and keeping what it holds. A failed attempt is followed by a 100 ms sleep;
// after the third the open has failed.
bool OpenLogFile(const std::string& path, ShareFile* file);
