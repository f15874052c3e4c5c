// A main window made as start-up makes it, in a program directory of its
// own, with a procedure around it that notes every command and keeps the
// modal windows (Send, Config, About) from running.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dialog/dialog.h"
#include "platform/dos/doscalls.h"
#include "platform/dos/tone.h"
#include "resources/resource_ids.h"
#include "shell/main_window.h"
#include "tests/e2e/program_copy.h"
#include "tests/shell/shell_test_support.h"
#include "transport/answered_notes.h"
#include "transport/note_record.h"
#include "transport/transport.h"
#include "transport/user_messages.h"

namespace shell_test {

class MainWindowTest : public ProgramDirTest {
 protected:
  void SetUp() override {
    ProgramDirTest::SetUp();
    ClearQueue();
    Tones().clear();
    SetToneSink([](ULONG frequency, ULONG duration) { Tones().push_back({frequency, duration}); });
  }

  void TearDown() override {
    CloseAll(DLG_RECEIVED_NOTE);
    CloseAll(DLG_AUTOREPLY_DISPLAY);
    CloseAll(DLG_REPLY);
    CloseAll(DLG_SEND_NOTE);
    if (WinIsWindow(0, main_)) {
      WinDestroyWindow(main_);
    }
    SuiteTransport().Stop();
    SetTransportStarted(false);
    // Nothing a test left behind (a quit, statuses of the stopped transport,
    // notes held) may reach the next one.
    ClearQueue();
    SuiteTransport().Notes().Forget();
    SuiteTransport().Notes().SetBound(NOTES_HELD_BOUND);
    SetToneSink(nullptr);
    ProgramDirTest::TearDown();
  }

  // Opens the main window as start-up does; with startTransport false the
  // transport counts as started already and is left alone.
  HWND OpenMain(bool startTransport) {
    SetTransportStarted(!startTransport);
    SharedWindowRecord = SuiteWindowRecord();
    main_ = OpenDialog(DLG_MAIN, RecordingMainProc, HWND_DESKTOP, SharedWindowRecord);
    return main_;
  }

  // Opens the main window with the settings every test wants and more, and
  // waits until its send worker has its queue and its listener listens.
  void OpenWithTransport(const std::vector<std::pair<int, std::string>>& settings = {}) {
    WriteUsualProfile({{SET_REVERSE_LOOKUP, "No"}});
    WriteProfile(settings);
    ASSERT_NE(OpenMain(true), 0u);
    const std::string port = std::to_string(port_);
    ASSERT_TRUE(PumpUntil([&] {
      return HasStatus("SEND Thread READY! [" + port + "]") &&
             HasStatus("RECEIVE Thread READY! [" + port + "]");
    }));
  }

  bool HasStatus(const std::string& line) const {
    const auto lines = StatusLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  std::vector<std::string> StatusLines() const {
    std::vector<std::string> lines;
    const auto count = static_cast<LONG>(
        WinSendDlgItemMsg(main_, MAIN_STATUS_LIST, LM_QUERYITEMCOUNT, MPVOID, MPVOID));
    for (LONG i = 0; i < count; ++i) {
      char text[256] = {};
      WinSendDlgItemMsg(main_, MAIN_STATUS_LIST, LM_QUERYITEMTEXT,
                        MPFROM2SHORT(static_cast<USHORT>(i), sizeof text), MPFROMP(text));
      lines.emplace_back(text);
    }
    return lines;
  }

  struct Tone {
    ULONG frequency;
    ULONG duration;
  };
  static std::vector<Tone>& Tones() {
    static std::vector<Tone> tones;
    return tones;
  }

  static MRESULT RecordingMainProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_COMMAND) {
      const ULONG command = SHORT1FROMMP(mp1);
      Events().push_back("command " + std::to_string(command));
      if (command == MAIN_SEND || command == MAIN_CONFIG || command == MAIN_ABOUT) {
        return 0;
      }
    }
    return MainWindowProc(hwnd, msg, mp1, mp2);
  }

  HWND main_ = 0;
};

}  // namespace shell_test
