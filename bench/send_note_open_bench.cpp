// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Opening and closing the Send Note window over a full address book (1499
// entries): the names section read in one pass, every entry put into the
// list, the list shown once the window layer has drawn it, then emptied
// again. The window layer runs on its offscreen platform.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "dialog/dialog.h"
#include "platform/win/controls/container.h"
#include "platform/win/pmwin.h"
#include "platform/win/test_seams.h"
#include "resources/program_resources.h"
#include "resources/resource_ids.h"
#include "settings/name_store.h"
#include "settings/settings.h"
#include "settings/startup_values.h"
#include "windows/send_note_window.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int ENTRIES = 1499;
constexpr int ROUNDS = 10;

double Milliseconds(Clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

bool NothingQueued(void*) {
  return WinQueryQueuedCount() == 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A platform already set in the environment wins, since the last argument 0 keeps an existing
  // value.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  std::string dir = "/tmp/jotnet-send-bench-XXXXXX";
  // mkdtemp fills in the X's in dir itself, so every path built from dir must come after this
  // call.
  if (mkdtemp(dir.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
  SetStartupValues(StartupValues{dir + "/", dir + "/Jotnet2.INI", "6711", "Jotnet/2"});
  WinSetCommandLine(argc, argv);
  const HAB hab = WinInitialize(0);
  RegisterProgramResources();

  std::vector<StoredName> book;
  for (int i = 1; i <= ENTRIES; ++i) {
    book.push_back(
        {"Person Number" + std::to_string(i), "host" + std::to_string(i) + ".lan", "6711"});
  }
  // The book is written once, outside the timed rounds, so its cost is in neither figure.
  WriteStoredNames(book, false);
  ReadAllSettings();

  std::vector<double> opens;
  std::vector<double> closes;
  LONG shown = 0;
  for (int round = 0; round < ROUNDS; ++round) {
    const Clock::time_point start = Clock::now();
    const HWND window = OpenDialog(DLG_SEND_NOTE, SendNoteWindowProc, HWND_DESKTOP, nullptr);
    // The pump runs before the clock is read, so messages queued while the window opens count
    // towards the open time.
    WinPumpUntil(NothingQueued, nullptr, 1000);
    const Clock::time_point opened = Clock::now();
    // Counted while the window still exists, and after the clock reading so that the query does
    // not add to the open time. Each round overwrites the count, so the last one decides the exit
    // status.
    shown = ContainerQueryRecordCount(WinWindowFromID(window, SEND_NOTE_NAMES));
    WinSendMsg(window, WM_CLOSE, MPVOID, MPVOID);
    WinPumpUntil(NothingQueued, nullptr, 1000);
    opens.push_back(Milliseconds(opened - start));
    closes.push_back(Milliseconds(Clock::now() - opened));
  }
  std::sort(opens.begin(), opens.end());
  std::sort(closes.begin(), closes.end());
  std::printf("Send Note window over %d entries (%ld shown), median of %d:\n", ENTRIES,
              static_cast<long>(shown), ROUNDS);
  // With 10 rounds the index is 5, the sixth smallest time: the upper of the two middle values,
  // not their mean.
  std::printf("  open  %8.1f ms\n  close %8.1f ms\n", opens[ROUNDS / 2], closes[ROUNDS / 2]);
  WinTerminate(hab);
  std::system(("rm -rf '" + dir + "'").c_str());
  return shown == ENTRIES ? 0 : 1;
}
