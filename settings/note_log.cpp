// The note log: framed, time-stamped entries that grow from run to run.
#include "settings/note_log.h"

#include <algorithm>
#include <cstdio>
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
constexpr const char* SEPARATOR = "===========================================\r\n";

}  // namespace

std::string NoteLogPath() {
  return ProgramDir() + NOTE_FILE_NAME;
}

std::string NoteLogEntry(const DATETIME& time, const char* text) {
  char stamp[64];
  const int length =
      std::snprintf(stamp, sizeof stamp, "%d/%02d/%d %02d:%02d:%02d.%02d\r\n", time.year,
                    time.month, time.day, time.hours, time.minutes, time.seconds, time.hundredths);
  std::string entry(SEPARATOR);
  if (length > 0) {
    entry.append(stamp, std::min(static_cast<std::size_t>(length), sizeof stamp - 1));
  }
  entry.append(text == nullptr ? "" : text).append(SEPARATOR);
  return entry;
}

void LogNote(const char* text) {
  WriteDebugLine("Logging Jotnet ----");
  if (SettingIsOff(SET_LOG_JOTNET)) {
    return;
  }
  std::lock_guard turn(NoteWriting);
  const std::string path = NoteLogPath();
  ShareFile file;
  if (!OpenLogFile(path, &file)) {
    WriteFileRefusedLine(path.c_str(), file.Refusal());
    WriteDebugLine("Error Opening JotnetLog");
    return;
  }
  DATETIME now;
  DosGetDateTime(&now);
  const std::string entry = NoteLogEntry(now, text);
  if (AppendLogEntry(file, LogKind::NoteLog, entry) == LogWrite::FirstFailure) {
    WriteDebugLine("Error Writing JotnetLog");
  }
}
