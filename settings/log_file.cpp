// Opening a log file against other writers, and writing an entry whole.
#include "settings/log_file.h"

#include <atomic>

#include "platform/dos/doscalls.h"

namespace {

constexpr int OPEN_ATTEMPTS = 3;
constexpr ULONG RETRY_PAUSE_MS = 100;
constexpr mode_t LOG_CREATE_MODE = 0600;
constexpr int LOG_KINDS = 2;

std::atomic<LogFailureReporter> Reporter{nullptr};

// Per log, for its current run of failures: whether the failure has been
// told (the caller writes its debug line then), and whether the reporter
// has taken it. Entries come from several threads, so a flag is claimed
// before it is acted on; the reporter's is given back when the report did
// not get through, so that the next failure tries again.
struct FailureFlags {
  std::atomic<bool> told{false};
  std::atomic<bool> reported{false};
};
FailureFlags Failures[LOG_KINDS];

FailureFlags& FlagsOf(LogKind log) {
  return Failures[static_cast<int>(log)];
}

void Report(LogKind log, std::atomic<bool>& reported) {
  if (reported.exchange(true)) {
    return;
  }
  const LogFailureReporter reporter = Reporter.load();
  if (reporter == nullptr || !reporter(log)) {
    reported.store(false);
  }
}

}  // namespace

bool OpenLogFile(const std::string& path, ShareFile* file) {
  for (int attempt = 0; attempt < OPEN_ATTEMPTS; ++attempt) {
    if (file->OpenDenyWrite(path.c_str(), LOG_CREATE_MODE)) {
      return true;
    }
    if (file->Refusal() != FileRefusal::None) {
      return false;
    }
    DosSleep(RETRY_PAUSE_MS);
  }
  return false;
}

void SetLogFailureReporter(LogFailureReporter reporter) {
  Reporter.store(reporter);
}

LogWrite AppendLogEntry(const ShareFile& file, LogKind log, const std::string& entry) {
  FailureFlags& flags = FlagsOf(log);
  if (file.Append(entry.data(), entry.size())) {
    flags.told.store(false);
    flags.reported.store(false);
    return LogWrite::Written;
  }
  Report(log, flags.reported);
  return flags.told.exchange(true) ? LogWrite::Failed : LogWrite::FirstFailure;
}

void ResetLogFailures() {
  for (FailureFlags& flags : Failures) {
    flags.told.store(false);
    flags.reported.store(false);
  }
}
