// A main window made as start-up makes it, in a program directory of its
// own, with a procedure around it that notes every command and keeps the
// modal windows (Send, Config, About) from running.
#pragma once

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos/doscalls.h"
#include "platform/dos/tone.h"
#include "resources/resource_ids.h"
#include "shell/dialog.h"
#include "shell/main_window.h"
#include "tests/e2e/program_copy.h"
#include "tests/shell/shell_test_support.h"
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
    port_ = program_copy::FreeLoopbackPort();
  }

  void TearDown() override {
    CloseAll(DLG_RECEIVED_NOTE);
    CloseAll(DLG_AUTOREPLY_DISPLAY);
    CloseAll(DLG_REPLY);
    if (WinIsWindow(0, main_)) {
      WinDestroyWindow(main_);
    }
    StopTransport();
    SetTransportStarted(false);
    // Nothing a test left behind (a quit, statuses of the stopped transport)
    // may reach the next one.
    ClearQueue();
    SetToneSink(nullptr);
    ProgramDirTest::TearDown();
  }

  // The settings every test wants unless it says otherwise: a name (no
  // prompt), a free port, and the debug log on.
  void WriteUsualProfile(const std::vector<std::pair<int, std::string>>& more = {}) {
    WriteProfile(
        {{SET_MY_NAME, "Tester"}, {SET_SOCKET, std::to_string(port_)}, {SET_DEBUG_LOG, "Yes"}});
    WriteProfile(more);
  }

  // Opens the main window as start-up does; with startTransport false the
  // transport counts as started already and is left alone.
  HWND OpenMain(bool startTransport) {
    SetTransportStarted(!startTransport);
    SharedWindowRecord = static_cast<WindowRecord*>(std::calloc(1, sizeof(WindowRecord)));
    main_ = OpenDialog(DLG_MAIN, RecordingMainProc, HWND_DESKTOP, SharedWindowRecord);
    return main_;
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

  std::string DebugLog() const {
    return programDir_.Exists("JOTNET2.DBG") ? programDir_.ReadFile("JOTNET2.DBG") : "";
  }
  std::string NoteLog() const {
    return programDir_.Exists("JOTNET2.LOG") ? programDir_.ReadFile("JOTNET2.LOG") : "";
  }

  // A NoteRecord from the MessageHeap as a transport thread makes it.
  static NoteRecord* MakeRecord(const std::string& text, ULONG sequence, ULONG peerAddress,
                                std::size_t extra = 32) {
    const std::size_t size = text.size() + extra;
    auto* record = static_cast<NoteRecord*>(SubHeapAlloc(MessageHeap(), size));
    std::memset(record, 0, size);
    record->self = record;
    record->size = static_cast<ULONG>(size);
    record->peerAddress = peerAddress;
    record->sequence = sequence;
    std::memcpy(record->text, text.data(), text.size());
    return record;
  }

  static void CloseAll(ULONG templateId) {
    for (HWND found = WinWindowFromID(HWND_DESKTOP, templateId); found != 0;
         found = WinWindowFromID(HWND_DESKTOP, templateId)) {
      WinDestroyWindow(found);
    }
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

  int port_ = 0;
  HWND main_ = 0;
};

}  // namespace shell_test
