// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The handle table belongs to the main thread: in the builds with
// main-thread checks, a call from another thread ends the process with a
// message that names the entry point, while posting stays open to every
// thread (message_sequence_test.cpp posts from several).
#include "platform/win/main_thread.h"

#include <functional>
#include <thread>
#include <vector>

#include "tests/platform/win/win_test_support.h"

namespace {

void OnAnotherThread(const std::function<void()>& call) {
  std::thread thread(call);
  thread.join();
}

struct OffThreadCase {
  const char* name;
  std::function<void(HWND dialog)> call;
  const char* entryPoint;
};

using MainThreadChecks = WindowTest;

TEST_F(MainThreadChecks, HandleTableCallsFromAnotherThreadEndTheProcess) {
  if (!kMainThreadChecks)
    GTEST_SKIP() << "this build has no main-thread checks";
  // The dying child starts afresh rather than forking a process that runs
  // Qt's threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const HWND dialog = Load(kButtonDialog);
  const std::vector<OffThreadCase> cases = {
      {"a window word", [](HWND d) { WinQueryWindowULong(d, QWS_ID); }, "WindowTable::Find"},
      {"setting the user word", [](HWND d) { WinSetWindowPtr(d, QWL_USER, nullptr); },
       "WindowTable::Find"},
      {"a lookup by id", [](HWND) { WinWindowFromID(HWND_DESKTOP, kButtonDialog); },
       "WindowTable::Children"},
      {"creating a window",
       [](HWND) { WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, RecordingProc, 0, kPageDialog, nullptr); },
       "WindowTable::Find"},
      {"destroying a window", [](HWND d) { WinDestroyWindow(d); }, "WinDestroyWindow"},
      {"a send", [](HWND d) { WinSendMsg(d, WM_USER, 0, 0); }, "WindowTable::Find"},
  };
  for (const OffThreadCase& off : cases) {
    SCOPED_TRACE(off.name);
    EXPECT_DEATH(OnAnotherThread([&] { off.call(dialog); }),
                 std::string(off.entryPoint) + " called off the main thread");
  }
}

}  // namespace
