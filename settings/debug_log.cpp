// The debug log: one time-stamped line per call, from any thread.
//
// The file is opened and closed around every line with the deny-write share
// mode, which keeps the lines of different threads and copies apart. The
// line count and the deletion flag are shared by every thread, so they are
// atomics; the deletion itself runs once per run, and a line of another
// thread waits for it rather than being written into the file about to go.
#include "settings/debug_log.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <mutex>

#include "settings/log_file.h"

namespace {

constexpr const char* DEBUG_FILE_NAME = "JOTNET2.DBG";
// "hh:mm:ss.hh " (room for three digits a field, whatever the clock says)
// + 200 bytes + CR LF, and the terminator.
constexpr std::size_t DEBUG_LINE_CAPACITY = 16 + 200 + 2 + 1;

std::atomic<bool> DebugLogOn{false};
std::atomic<std::uint64_t> DebugLineLimit{0};
std::atomic<std::uint64_t> DebugLineCount{0};
std::atomic<bool> DebugFileDeleted{false};
std::mutex DebugDeletion;
// Threads of this copy take turns here rather than at the file's lock,
// where the loser would sleep 100 ms for a line that takes microseconds.
std::mutex DebugWriting;

// The file's path, set at start-up and read with every line.
struct DebugPathStore {
  std::mutex lock;
  std::string path = DEBUG_FILE_NAME;
};

DebugPathStore& PathStore() {
  static DebugPathStore store;
  return store;
}

std::string DebugFilePath() {
  DebugPathStore& store = PathStore();
  std::lock_guard guard(store.lock);
  return store.path;
}

// Deletes the previous run's file before the first line of this run.
void DeletePreviousRunOnce(const std::string& path) {
  if (DebugFileDeleted.load(std::memory_order_acquire)) {
    return;
  }
  std::lock_guard guard(DebugDeletion);
  if (!DebugFileDeleted.load(std::memory_order_relaxed)) {
    DosDelete(path.c_str());
    DebugFileDeleted.store(true, std::memory_order_release);
  }
}

// Appends the line, as this run's first when it is one.
void AppendDebugLine(const char* text) {
  const std::string path = DebugFilePath();
  DeletePreviousRunOnce(path);
  std::lock_guard turn(DebugWriting);
  ShareFile file;
  if (!OpenLogFile(path, &file)) {
    return;
  }
  DATETIME now;
  DosGetDateTime(&now);
  const std::string line = DebugLineText(now, text);
  // A line that cannot be written cannot say so here; the reporter tells.
  AppendLogEntry(file, LogKind::DebugLog, line);
}

}  // namespace

std::string DebugLineText(const DATETIME& time, const char* text) {
  char line[DEBUG_LINE_CAPACITY];
  const int length =
      std::snprintf(line, sizeof line, "%02d:%02d:%02d.%02d %-.200s\r\n", time.hours, time.minutes,
                    time.seconds, time.hundredths, text == nullptr ? "" : text);
  if (length < 0) {
    return {};
  }
  return std::string(line, std::min(static_cast<std::size_t>(length), sizeof line - 1));
}

void SetDebugLogging(bool on, std::uint64_t lineLimit) {
  DebugLineLimit.store(lineLimit);
  DebugLogOn.store(on);
}

void SetDebugLogFolder(const std::string& folder) {
  std::string path = folder + DEBUG_FILE_NAME;
  DebugPathStore& store = PathStore();
  std::lock_guard guard(store.lock);
  store.path.swap(path);
}

void WriteDebugLine(const char* text) {
  if (!DebugLogOn.load()) {
    return;
  }
  if (DebugLineCount.fetch_add(1) + 1 > DebugLineLimit.load()) {
    return;
  }
  AppendDebugLine(text);
}

void WriteDebugLineAlways(const char* text) {
  AppendDebugLine(text);
}

void WriteFileRefusedLine(const char* path, FileRefusal refusal) {
  switch (refusal) {
    case FileRefusal::SymbolicLink:
      WriteDebugLineF("Refused %s: a symbolic link", path);
      break;
    case FileRefusal::NotRegularFile:
      WriteDebugLineF("Refused %s: not a regular file", path);
      break;
    case FileRefusal::None:
      break;
  }
}

void WriteDebugLineF(const char* format, ...) {
  if (!DebugLogOn.load()) {
    return;
  }
  va_list arguments;
  va_start(arguments, format);
  va_list measure;
  va_copy(measure, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  std::string text;
  if (length > 0) {
    text.resize(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(text.data(), text.size(), format, arguments);
    text.resize(static_cast<std::size_t>(length));
  }
  va_end(arguments);
  WriteDebugLine(text.c_str());
}

void ResetDebugLogState() {
  std::lock_guard guard(DebugDeletion);
  DebugLineCount.store(0);
  DebugFileDeleted.store(false);
  ResetWriteFailures();
}
