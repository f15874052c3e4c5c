// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Failed writes of the program's files, told once per run of failures.
#include "settings/write_failures.h"

#include <atomic>

namespace {

constexpr int WRITTEN_FILES = 4;

std::atomic<WriteFailureReporter> Reporter{nullptr};

// Per file, for its current run of failures: whether the failure has been
// told (the caller writes its debug line then), and whether the reporter
// has taken it. Writes come from several threads, so a flag is claimed
// before it is acted on; the reporter's is given back when the report did
// not get through, so that the next failure tries again.
struct FailureFlags {
  std::atomic<bool> told{false};
  std::atomic<bool> reported{false};
  std::atomic<unsigned long> count{0};
};
FailureFlags Failures[WRITTEN_FILES];

FailureFlags& FlagsOf(WrittenFile file) {
  return Failures[static_cast<int>(file)];
}

void Report(WrittenFile file, std::atomic<bool>& reported) {
  if (reported.exchange(true)) {
    return;
  }
  const WriteFailureReporter reporter = Reporter.load();
  if (reporter == nullptr || !reporter(file)) {
    reported.store(false);
  }
}

}  // namespace

void SetWriteFailureReporter(WriteFailureReporter reporter) {
  Reporter.store(reporter);
}

WriteOutcome CountWrite(WrittenFile file, bool written) {
  FailureFlags& flags = FlagsOf(file);
  if (written) {
    flags.told.store(false);
    flags.reported.store(false);
    return WriteOutcome::Written;
  }
  flags.count.fetch_add(1);
  Report(file, flags.reported);
  return flags.told.exchange(true) ? WriteOutcome::Failed : WriteOutcome::FirstFailure;
}

unsigned long FailedWriteCount(WrittenFile file) {
  return FlagsOf(file).count.load();
}

void ResetWriteFailures() {
  for (FailureFlags& flags : Failures) {
    flags.told.store(false);
    flags.reported.store(false);
    flags.count.store(0);
  }
}
