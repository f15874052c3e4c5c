// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Opening a log file against other writers, and writing an entry whole.
#include "settings/log_file.h"

#include "platform/dos/doscalls.h"

namespace {

constexpr int OPEN_ATTEMPTS = 3;
constexpr ULONG RETRY_PAUSE_MS = 100;
constexpr mode_t LOG_CREATE_MODE = 0600;

}  // namespace

bool OpenLogFile(const std::string& path, ShareFile* file) {
  for (int attempt = 0; attempt < OPEN_ATTEMPTS; ++attempt) {
    if (file->OpenDenyWrite(path.c_str(), LOG_CREATE_MODE)) {
      return true;
    }
    if (file->Refusal() != FileRefusal::None) {
      return false;
    }
    // The pause follows the third failure too, so a file that stays locked costs the caller at
    // least 300 ms before false comes back; both logs hold their writing mutex meanwhile, and
    // other threads' entries wait.
    DosSleep(RETRY_PAUSE_MS);
  }
  return false;
}

bool TryOpenLogFile(const std::string& path, ShareFile* file) {
  return file->OpenDenyWrite(path.c_str(), LOG_CREATE_MODE);
}

LogWrite AppendLogEntry(const ShareFile& file, LogKind log, const std::string& entry) {
  return CountWrite(log, file.Append(entry.data(), entry.size()));
}
