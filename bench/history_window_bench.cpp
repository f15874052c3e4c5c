// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Opening the note history over a note log of 100,000 entries, and
// searching it key by key, against reading the file once. The window
// layer runs on its offscreen platform; each keystroke is a key press in
// the search field, as the user types it, up to the list shown anew.
//
// Given a size in bytes ("history_window_bench 1000000000"), it writes a
// log of that size instead, of notes of 3 KB, and tells the memory the
// window takes: the resident size before it opens, once it has opened
// and searched, and after it has closed.
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/figures.h"
#include "platform/win/controls/row_list.h"
#include "platform/win/pmwin.h"
#include "platform/win/test_seams.h"
#include "resources/program_resources.h"
#include "resources/resource_ids.h"
#include "settings/note_log.h"
#include "settings/settings.h"
#include "settings/startup_values.h"
#include "windows/history_window.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int ENTRIES = 100000;
constexpr int ROUNDS = 5;
// Seventeen characters, so each round gives 17 keystroke times and the five rounds together 85.
constexpr const char* TYPED = "person 4711 lunch";

double Milliseconds(Clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

// Handed to WinPumpUntil as its condition, so a timed step runs on until the work it queued has
// been taken up as well. The argument is unused.
bool NothingQueued(void*) {
  return WinQueryQueuedCount() == 0;
}

// Entries as the windows write them: received notes and sent ones, with
// notes of a line or three.
std::string GeneratedLog() {
  std::string log;
  DATETIME time{};
  time.year = 2026;
  time.month = 7;
  time.day = 4;
  for (int i = 0; i < ENTRIES; ++i) {
    // The entry number counts as seconds on one fixed date. Entry 99,999 gets 03:46:39, since the
    // hours wrap at 24 and entry 86,400 starts again at 00:00:00.
    time.hours = static_cast<UCHAR>(i / 3600 % 24);
    time.minutes = static_cast<UCHAR>(i / 60 % 60);
    time.seconds = static_cast<UCHAR>(i % 60);
    // People repeat every 9,973 entries and hosts every 251, so a name comes back about ten times
    // in the log, on differing hosts: Person 4711 is on host193 in entry 4711 and on host126 in
    // entry 14684.
    const std::string person = "Person " + std::to_string(i % 9973);
    const std::string host = "host" + std::to_string(i % 251) + ".example.lan";
    const std::string note = "Note number " + std::to_string(i) +
                             ": shall we meet for lunch at noon?\r\nThe usual place.";
    // Even entries are received notes and odd ones sent. The two put the names on different sides
    // of the date line and its blank line.
    const std::string text = i % 2 == 0 ? "<<<--- Received Jotnet !\r\n" + person + "\r\n" + host +
                                              "\r\nNote # 1 @ Sat Jul  4 09:05:03 2026\n\r\n" +
                                              note + "\r\n"
                                        : ">>>--- Sent Jotnet\r\nSat Jul  4 09:05:03 2026\n\r\n" +
                                              person + "\r\n" + host + "\r\n" + note + "\r\n";
    log += NoteLogEntry(time, text.c_str());
  }
  return log;
}

// The time covers opening, reading in 64 KB pieces, growing the string and closing. If the file
// can't be opened, the loop is never entered and the size comes back as 0.
double ReadOnce(const std::string& path, std::size_t* size) {
  const Clock::time_point start = Clock::now();
  std::string content;
  const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  char piece[1 << 16];
  for (ssize_t got; descriptor >= 0 && (got = read(descriptor, piece, sizeof piece)) > 0;) {
    content.append(piece, static_cast<std::size_t>(got));
  }
  if (descriptor >= 0) {
    close(descriptor);
  }
  *size = content.size();
  return Milliseconds(Clock::now() - start);
}

// Notes of 3 KB, received from 250 addresses, until the log holds bytes.
void WriteLargeLog(const std::string& path, std::size_t bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  DATETIME time{};
  time.year = 2026;
  time.month = 7;
  time.day = 4;
  const std::string filler(3000, 'x');
  std::size_t written = 0;
  for (int i = 0; file != nullptr && written < bytes; ++i) {
    time.seconds = static_cast<UCHAR>(i % 60);
    const std::string text = "<<<--- Received Jotnet !\r\nPerson " + std::to_string(i % 250) +
                             "\r\n10.88.0." + std::to_string(i % 250) +
                             "\r\nNote # 1 @ Sat Jul  4 09:05:03 2026\n\r\nNote " +
                             std::to_string(i) + " " + filler + "\r\n";
    const std::string entry = NoteLogEntry(time, text.c_str());
    written += std::fwrite(entry.data(), 1, entry.size(), file);
  }
  if (file != nullptr) {
    std::fclose(file);
  }
}

// The resident size of this process, in megabytes.
double ResidentMegabytes() {
  FILE* status = std::fopen("/proc/self/status", "r");
  char line[256];
  long kilobytes = 0;
  while (status != nullptr && std::fgets(line, sizeof line, status) != nullptr) {
    if (std::sscanf(line, "VmRSS: %ld kB", &kilobytes) == 1) {
      break;
    }
  }
  if (status != nullptr) {
    std::fclose(status);
  }
  return static_cast<double>(kilobytes) / 1024;
}

// Opens the history over a log of bytes, searches it and closes it,
// telling the memory at each step.
int MeasureLargeLog(std::size_t bytes) {
  WriteLargeLog(NoteLogPath(), bytes);
  const double before = ResidentMegabytes();
  const Clock::time_point start = Clock::now();
  const HWND window = OpenHistoryWindow(nullptr);  // Nothing is replied to.
  WinPumpUntil(NothingQueued, nullptr, 1000);
  const double opened = ResidentMegabytes();
  const double openMs = Milliseconds(Clock::now() - start);
  const LONG rows = RowListQueryRowCount(WinWindowFromID(window, HISTORY_LIST));
  QWidget* field = WinQueryWidget(WinWindowFromID(window, HISTORY_SEARCH));
  const Clock::time_point searchStart = Clock::now();
  for (const char* typed = "note 4711"; *typed != '\0'; ++typed) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(*typed)));
    QApplication::sendEvent(field, &press);
    WinPumpUntil(NothingQueued, nullptr, 1000);
  }
  const double searchMs = Milliseconds(Clock::now() - searchStart);
  const double searched = ResidentMegabytes();
  WinSendMsg(window, WM_CLOSE, MPVOID, MPVOID);
  WinPumpUntil(NothingQueued, nullptr, 1000);
  const double closed = ResidentMegabytes();
  std::printf("note history over a log of %zu bytes, %ld entries:\n", bytes,
              static_cast<long>(rows));
  std::printf("  resident before opening %8.1f MB\n", before);
  std::printf("  opened                  %8.1f MB (+%.1f), in %.0f ms\n", opened, opened - before,
              openMs);
  std::printf("  searched \"note 4711\"    %8.1f MB (+%.1f), in %.0f ms for 9 keys\n", searched,
              searched - before, searchMs);
  std::printf("  closed                  %8.1f MB (+%.1f)\n", closed, closed - before);
  return rows > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  std::string dir = "/tmp/jotnet-history-bench-XXXXXX";
  if (mkdtemp(dir.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
  SetStartupValues(StartupValues{dir + "/", dir + "/Jotnet2.INI", "6711", "Jotnet/2"});
  WinSetCommandLine(argc, argv);
  const HAB hab = WinInitialize(0);
  RegisterProgramResources();
  ReadAllSettings();
  if (argc > 1) {
    const int result = MeasureLargeLog(std::strtoull(argv[1], nullptr, 10));
    WinTerminate(hab);
    std::system(("rm -rf '" + dir + "'").c_str());
    return result;
  }
  {
    const std::string log = GeneratedLog();
    FILE* file = std::fopen(NoteLogPath().c_str(), "wb");
    if (file == nullptr || std::fwrite(log.data(), 1, log.size(), file) != log.size()) {
      std::perror("writing the log");
      return 1;
    }
    std::fclose(file);
  }

  std::vector<double> reads, opens, keystrokes;
  std::size_t bytes = 0;
  LONG shown = 0;
  for (int round = 0; round < ROUNDS; ++round) {
    reads.push_back(ReadOnce(NoteLogPath(), &bytes));
    const Clock::time_point start = Clock::now();
    const HWND window = OpenHistoryWindow(nullptr);  // Nothing is replied to.
    WinPumpUntil(NothingQueued, nullptr, 1000);
    opens.push_back(Milliseconds(Clock::now() - start));
    shown = RowListQueryRowCount(WinWindowFromID(window, HISTORY_LIST));
    QWidget* field = WinQueryWidget(WinWindowFromID(window, HISTORY_SEARCH));
    for (const char* typed = TYPED; *typed != '\0'; ++typed) {
      const Clock::time_point before = Clock::now();
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(*typed)));
      QApplication::sendEvent(field, &press);
      WinPumpUntil(NothingQueued, nullptr, 1000);
      keystrokes.push_back(Milliseconds(Clock::now() - before));
    }
    WinSendMsg(window, WM_CLOSE, MPVOID, MPVOID);
    WinPumpUntil(NothingQueued, nullptr, 1000);
  }
  std::printf("note history over %d entries (%zu bytes, %ld shown), median of %d:\n", ENTRIES,
              bytes, static_cast<long>(shown), ROUNDS);
  std::printf("  read the file once %8.1f ms\n", Median(reads));
  std::printf("  open               %8.1f ms\n", Median(opens));
  std::printf("  keystroke median   %8.1f ms\n", Median(keystrokes));
  std::printf("  keystroke slowest  %8.1f ms\n",
              *std::max_element(keystrokes.begin(), keystrokes.end()));
  WinTerminate(hab);
  std::system(("rm -rf '" + dir + "'").c_str());
  return shown == ENTRIES ? 0 : 1;
}
