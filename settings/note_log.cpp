// The note log: framed, time-stamped entries that grow from run to run.
#include "settings/note_log.h"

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
// opened for this entry alone. Null when it cannot be opened.
ShareFile* OpenNoteLog(const std::string& path, ShareFile* own) {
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
  if (!OpenLogFile(path, file)) {
    WriteFileRefusedLine(path.c_str(), file->Refusal());
    WriteDebugLine("Error Opening JotnetLog");
    return nullptr;
  }
  return file;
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
  DATETIME now;
  DosGetDateTime(&now);
  const std::string entry = NoteLogEntry(now, text);
  const LogWrite written = AppendLogEntry(*file, LogKind::NoteLog, entry);
  if (written == LogWrite::FirstFailure) {
    WriteDebugLine("Error Writing JotnetLog");
  }
  return written == LogWrite::Written;
}
