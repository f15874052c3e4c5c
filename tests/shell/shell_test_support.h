// Shared by the shell and note-window tests: a program directory of its own
// for each test, the message loop run until a condition holds, and the
// window-position store emptied.
#pragma once

#include <gtest/gtest.h>

#include <QSettings>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/win/pmwin.h"
#include "platform/win/test_seams.h"
#include "resources/program_resources.h"
#include "settings/profile.h"
#include "settings/settings.h"
#include "settings/startup_values.h"
#include "tests/e2e/program_copy.h"
#include "tests/support/program/suite_transport.h"
#include "tests/support/temp_dir.h"
#include "transport/note_record.h"
#include "transport/received_note.h"
#include "transport/transport.h"
#include "transport/user_messages.h"

namespace shell_test {

// Runs the message loop until condition holds; false when it did not
// within the (generous) deadline.
inline bool PumpUntil(const std::function<bool()>& condition, int milliseconds = 30000) {
  return WinPumpUntil(
      [](void* context) { return (*static_cast<const std::function<bool()>*>(context))(); },
      const_cast<std::function<bool()>*>(&condition), milliseconds);
}

// Takes a WM_QUIT that a closing main window left in the queue; true when
// there was one.
inline bool TakeQuit() {
  if (!QuitPending()) {
    return false;
  }
  QMSG message;
  TakeMessage(&message, false);
  return message.msg == WM_QUIT;
}

inline void ForgetStoredPositions() {
  QSettings store("Jotnet/2", "Jotnet/2");
  store.remove("WINDOW_POS");
  store.sync();
}

// Each test gets a fresh program directory with its own profile, empty
// setting copies, an empty position store and a message box that answers
// OK by itself.
class ProgramDirTest : public testing::Test {
 protected:
  void SetUp() override {
    ClearAllSettings();
    ForgetStoredPositions();
    MessageBoxes().clear();
    Events().clear();
    WinSetMessageBoxAnswerer([](HWND, PCSZ text, PCSZ title, ULONG windowId, ULONG) -> ULONG {
      MessageBoxes().push_back({text, title, windowId});
      Events().push_back("message box");
      return MBID_OK;
    });
  }

  void TearDown() override {
    WinSetMessageBoxAnswerer(nullptr);
    ClearAllSettings();
  }

  // The settings every test wants unless it says otherwise: a name (no
  // prompt), a free port, and the debug log on.
  void WriteUsualProfile(const std::vector<std::pair<int, std::string>>& more = {}) {
    WriteProfile(
        {{SET_MY_NAME, "Tester"}, {SET_SOCKET, std::to_string(port_)}, {SET_DEBUG_LOG, "Yes"}});
    WriteProfile(more);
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
    auto* record = static_cast<NoteRecord*>(SubHeapAlloc(SuiteTransport().MessageHeap(), size));
    std::memset(record, 0, size);
    record->self = record;
    record->size = static_cast<ULONG>(size);
    record->peerAddress = peerAddress;
    record->sequence = sequence;
    std::memcpy(record->text, text.data(), text.size());
    return record;
  }

  // Hands record to a note window (or an automatic-reply display, with
  // UM_AUTOREPLY_RECEIVED) as the main window does: in a ReceivedNote the
  // window takes over.
  static void HandToWindow(HWND window, NoteRecord* record, ULONG kind = UM_NOTE_RECEIVED) {
    ReceivedNote note(SuiteTransport(), kind, MPFROMP(record), record->size);
    WinSendMsg(window, UM_NOTE_RECEIVED, MPFROMP(&note), MPVOID);
  }

  // A control's text, as WinQueryDlgItemText gives it.
  static std::string Text(HWND dialog, ULONG id) {
    char text[8192] = {};
    WinQueryDlgItemText(dialog, id, sizeof text, text);
    return text;
  }

  static void CloseAll(ULONG templateId) {
    for (HWND found = WinWindowFromID(HWND_DESKTOP, templateId); found != 0;
         found = WinWindowFromID(HWND_DESKTOP, templateId)) {
      WinDestroyWindow(found);
    }
  }

  // Writes settings into this copy's profile section before the main window
  // reads them.
  void WriteProfile(const std::vector<std::pair<int, std::string>>& settings) {
    for (const auto& [index, value] : settings) {
      SettingWrite(index, value.c_str());
    }
  }

  struct ShownMessageBox {
    std::string text;
    std::string title;
    ULONG windowId;
  };
  static std::vector<ShownMessageBox>& MessageBoxes() {
    static std::vector<ShownMessageBox> shown;
    return shown;
  }

  // What happened, in order, as the tests' procedures and seams saw it.
  static std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
  }

  TempDir programDir_;
  // A loopback port of this copy's own for its listener, and a second one
  // for a test that moves the copy to another port.
  ReservedPort reservedPort_;
  ReservedPort otherPort_;
  int port_ = reservedPort_.Number();
};

}  // namespace shell_test
