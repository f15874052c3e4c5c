// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the user is told of note-log entries that wait.
#include "shell/note_log_waiting.h"

#include <cstdio>
#include <string>

#include "dialog/dialog.h"
#include "platform/text/shown_text.h"
#include "settings/debug_log.h"
#include "settings/note_log.h"
#include "settings/note_log_reader.h"
#include "transport/status.h"
#include "transport/user_messages.h"

namespace {

// Turns reports about waiting note-log entries into something the user sees. A report is posted to
// the main window as a status; the waiting status starts a timer, whose ticks offer the entries to
// the log until none is left. At the end of the run one last attempt is made, and the remainder is
// reported.
constexpr ULONG RETRY_TIMER_ID = 0x4C4F;  // Apart from any other timer of the main window.
constexpr ULONG RETRY_MILLISECONDS = 1000;
constexpr const char* UNWRITTEN_TITLE = "Jotnet/2: note log not written";

// "the note from NAME at HOST of TIME" for an entry, as its reader sees it.
std::string NamedEntry(const std::string& entry) {
  const NoteLogReading reading = ReadNoteLog(entry);
  // Text that does not read as a note gets a general label, since front() needs at least one
  // element.
  if (reading.notes.empty()) {
    return "an entry";
  }
  const LoggedNote& note = reading.notes.front();
  return "the note from " + note.who + " at " + note.host + " of " + note.time;
}

}  // namespace

void ReportNoteLogWaiting(bool waiting, unsigned long count) {
  const HWND mainWindow = MainWindowHandle.load();
  if (mainWindow != 0) {
    WinPostMsg(mainWindow, UM_TRANSPORT_STATUS,
               MPFROMLONG(waiting ? ST_NOTE_LOG_WAITING : ST_NOTE_LOG_WRITTEN_AGAIN),
               MPFROMLONG(count));
  }
}

void FollowNoteLogStatus(HWND mainWindow, ULONG code) {
  if (code == ST_NOTE_LOG_WAITING) {
    // A repeated waiting status restarts this same timer, because the id is fixed, rather than
    // adding a second.
    WinStartTimer(0, mainWindow, RETRY_TIMER_ID, RETRY_MILLISECONDS);
  }
}

bool RetryNoteLogTimer(HWND mainWindow, ULONG timer) {
  if (timer != RETRY_TIMER_ID) {
    return false;
  }
  // Only this stops the timer; the written-again status does not.
  if (WriteWaitingNoteLogEntries() == 0) {
    WinStopTimer(0, mainWindow, RETRY_TIMER_ID);
  }
  return true;
}

std::string UnwrittenNoteLogText(unsigned long count) {
  return std::to_string(count) +
         (count == 1 ? " note answered in this run is" : " notes answered in this run are") +
         " not in the note log JOTNET2.LOG, which could not be written (is the disk full?). "
         "They were written to standard error and named in the debug log.";
}

void TellUnwrittenNoteLogEntries(HWND owner, bool interactive) {
  // The last attempt precedes the take, so entries it still gets written are not reported as
  // missing.
  WriteWaitingNoteLogEntries();
  const std::vector<std::string> entries = TakeWaitingNoteLogEntries();
  if (entries.empty()) {
    return;
  }
  for (const std::string& entry : entries) {
    // The name is cut at 600 bytes to bound the debug line; fwrite below takes an explicit size
    // and is not cut.
    WriteDebugLineF("Not in JotnetLog: %.600s", NamedEntry(entry).c_str());
    const std::string shown = ShownText(entry, LineBreaks::Kept);
    std::fwrite(shown.data(), 1, shown.size(), stderr);
  }
  const std::string text = UnwrittenNoteLogText(static_cast<unsigned long>(entries.size()));
  std::fprintf(stderr, "%s\n", text.c_str());
  if (interactive) {
    WinMessageBox(HWND_DESKTOP, owner, text.c_str(), UNWRITTEN_TITLE, 0,
                  MB_OK | MB_ERROR | MB_MOVEABLE);
  }
}
