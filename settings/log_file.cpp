// Opening a log file against other writers: three tries, 100 ms apart.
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
    DosSleep(RETRY_PAUSE_MS);
  }
  return false;
}
