// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The note log: framed, time-stamped entries that grow from run to run.
#include "settings/note_log.h"

#include <atomic>
#include <deque>
#include <mutex>

#include "settings/debug_log.h"
#include "settings/log_file.h"
#include "settings/settings.h"
#include "settings/startup_values.h"

namespace {

constexpr const char* NOTE_FILE_NAME = "JOTNET2.LOG";
// The listener logs the notes it answers on its own thread beside the
// window thread's entries; they take turns here rather than at the file's
// lock, where the loser would sleep 100 ms.
std::mutex NoteWriting;

// The log kept open for the bursts under way, under NoteWriting.
struct OpenLog {
  int bursts = 0;
  std::string path;
  ShareFile file;
};
OpenLog& TheOpenLog() {
  static OpenLog* log = new OpenLog;  // Never destroyed; a listener may outlive main.
  return *log;
}

// The open log for path: the burst's, opened if it is not yet, else own,
// opened for this entry alone. Null when it cannot be opened, which is
// told in the debug log; a quiet open (a retry of waiting entries, made
// again a second later) makes one attempt and tells nothing.
ShareFile* OpenNoteLog(const std::string& path, ShareFile* own, bool quiet = false) {
  OpenLog& log = TheOpenLog();
  ShareFile* file = own;
  if (log.bursts > 0) {
    if (log.file.IsOpen() && log.path == path) {
      return &log.file;
    }
    log.file.Close();
    log.path = path;
    file = &log.file;
  }
  if (quiet) {
    return TryOpenLogFile(path, file) ? file : nullptr;
  }
  if (!OpenLogFile(path, file)) {
    WriteFileRefusedLine(path.c_str(), file->Refusal());
    WriteDebugLine("Error Opening JotnetLog");
    return nullptr;
  }
  return file;
}

// Entries of answered notes that the log could not take, oldest first,
// under NoteWriting. Bounded: past the bound an entry is lost, and its
// note is not answered.
constexpr std::size_t WAITING_ENTRIES_LARGEST = 1000;
constexpr std::size_t WAITING_BYTES_LARGEST = 8 << 20;
struct WaitingEntries {
  std::deque<std::string> entries;
  std::size_t bytes = 0;
  unsigned long run = 0;  // Entries that have waited since the log last took them all.
};
WaitingEntries& Waiting() {
  static WaitingEntries* waiting = new WaitingEntries;  // As TheOpenLog.
  return *waiting;
}
std::atomic<NoteLogWaitReporter> WaitReporter{nullptr};

void TellWaiting(bool waiting, unsigned long count) {
  if (const NoteLogWaitReporter reporter = WaitReporter.load()) {
    reporter(waiting, count);
  }
}

// Keeps entry until the log takes it; false when the bound is reached.
bool Keep(std::string entry) {
  WaitingEntries& waiting = Waiting();
  if (waiting.entries.size() >= WAITING_ENTRIES_LARGEST ||
      waiting.bytes + entry.size() > WAITING_BYTES_LARGEST) {
    WriteDebugLine("Error Writing JotnetLog: no room to keep the entry, note not answered");
    return false;
  }
  waiting.bytes += entry.size();
  waiting.entries.push_back(std::move(entry));
  if (waiting.run++ == 0) {
    WriteDebugLine("Error Writing JotnetLog: entries kept until the log can be written");
    TellWaiting(true, 1);
  }
  return true;
}

// Writes the waiting entries to file, oldest first; false when one could
// not be written (it and those after it still wait).
bool WriteWaiting(const ShareFile& file) {
  WaitingEntries& waiting = Waiting();
  while (!waiting.entries.empty()) {
    const std::string& entry = waiting.entries.front();
    if (!file.Append(entry.data(), entry.size())) {
      return false;
    }
    waiting.bytes -= entry.size();
    waiting.entries.pop_front();
  }
  if (waiting.run > 0) {
    WriteDebugLineF("JotnetLog written again: %lu entries that waited", waiting.run);
    CountWrite(LogKind::NoteLog, true);
    TellWaiting(false, waiting.run);
    waiting.run = 0;
  }
  return true;
}

// The entry for text at this moment.
std::string EntryNow(const char* text) {
  DATETIME now;
  DosGetDateTime(&now);
  return NoteLogEntry(now, text);
}

}  // namespace

std::string NoteLogPath() {
  return ProgramDir() + NOTE_FILE_NAME;
}

NoteLogBurst::NoteLogBurst() {
  std::lock_guard turn(NoteWriting);
  ++TheOpenLog().bursts;
}

NoteLogBurst::~NoteLogBurst() {
  std::lock_guard turn(NoteWriting);
  OpenLog& log = TheOpenLog();
  if (--log.bursts == 0) {
    log.file.Close();
  }
}

bool LogNote(const char* text) {
  WriteDebugLine("Logging Jotnet ----");
  if (SettingIsOff(SET_LOG_JOTNET)) {
    return false;
  }
  std::lock_guard turn(NoteWriting);
  const std::string path = NoteLogPath();
  ShareFile own;
  ShareFile* file = OpenNoteLog(path, &own);
  if (file == nullptr) {
    return false;
  }
  const std::string entry = EntryNow(text);
  // Entries that wait come first; while the log does not take them it does
  // not take this one either.
  if (!WriteWaiting(*file)) {
    return false;
  }
  const LogWrite written = AppendLogEntry(*file, LogKind::NoteLog, entry);
  if (written == LogWrite::FirstFailure) {
    WriteDebugLine("Error Writing JotnetLog");
  }
  return written == LogWrite::Written;
}

NoteLogged LogAnsweredNote(const char* text) {
  WriteDebugLine("Logging Jotnet ----");
  if (SettingIsOff(SET_LOG_JOTNET)) {
    return NoteLogged::Off;
  }
  std::lock_guard turn(NoteWriting);
  std::string entry = EntryNow(text);
  ShareFile own;
  ShareFile* file = OpenNoteLog(NoteLogPath(), &own);
  if (file != nullptr && WriteWaiting(*file) && file->Append(entry.data(), entry.size())) {
    CountWrite(LogKind::NoteLog, true);
    return NoteLogged::Written;
  }
  return Keep(std::move(entry)) ? NoteLogged::Waiting : NoteLogged::Lost;
}

std::size_t WriteWaitingNoteLogEntries() {
  std::lock_guard turn(NoteWriting);
  if (Waiting().entries.empty()) {
    return 0;
  }
  ShareFile own;
  ShareFile* file = OpenNoteLog(NoteLogPath(), &own, true);
  if (file != nullptr) {
    WriteWaiting(*file);
  }
  return Waiting().entries.size();
}

std::vector<std::string> TakeWaitingNoteLogEntries() {
  std::lock_guard turn(NoteWriting);
  WaitingEntries& waiting = Waiting();
  std::vector<std::string> taken(std::make_move_iterator(waiting.entries.begin()),
                                 std::make_move_iterator(waiting.entries.end()));
  waiting = WaitingEntries{};
  return taken;
}

void SetNoteLogWaitReporter(NoteLogWaitReporter reporter) {
  WaitReporter.store(reporter);
}
