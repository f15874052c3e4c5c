// The program's note windows on their own: the window layer, the program's
// resources and a MessageHeap, without a main window. Tests that send start
// the transport themselves.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dialog/dialog.h"
#include "resources/resource_ids.h"
#include "tests/shell/shell_test_support.h"
#include "transport/answered_notes.h"
#include "transport/delivery_failure.h"
#include "transport/reverse_lookup.h"
#include "transport/status.h"
#include "transport/transport.h"
#include "transport/user_messages.h"
#include "windows/close_only_dialog.h"

namespace windows_test {

class NoteWindowTest : public shell_test::ProgramDirTest {
 protected:
  void SetUp() override {
    ProgramDirTest::SetUp();
    ClearQueue();
    ASSERT_EQ(SuiteTransport().EnsureMessageHeap(), NO_ERROR);
  }

  void TearDown() override {
    for (ULONG id : {DLG_RECEIVED_NOTE, DLG_AUTOREPLY_DISPLAY, DLG_REPLY, DLG_SEND_NOTE}) {
      CloseAll(id);
    }
    if (WinIsWindow(0, recorder_)) {
      WinDestroyWindow(recorder_);
    }
    SuiteTransport().Stop();
    // Nothing a test left behind (statuses of the stopped transport, notes
    // held, names looked up) may reach the next one.
    ClearQueue();
    SuiteTransport().Notes().Forget();
    SuiteTransport().Lookups().Forget();
    ProgramDirTest::TearDown();
  }

  // Starts one send worker (no listener) whose statuses a stand-in for the
  // main window keeps, and waits until it takes requests.
  void StartSendWorker() {
    MainStatuses().clear();
    MainCodes().clear();
    recorder_ = OpenDialog(DLG_ABOUT, StatusRecorderProc, HWND_DESKTOP, nullptr);
    ASSERT_EQ(SuiteTransport().SockInit(1, recorder_), NO_ERROR);
    ASSERT_TRUE(shell_test::PumpUntil([] { return HasMainStatus("SEND Thread READY! [1]"); }));
  }

  // The status texts the main window would have listed, in order.
  static std::vector<std::string>& MainStatuses() {
    static std::vector<std::string> statuses;
    return statuses;
  }
  // Every status code the main window would have had, the empty ones too.
  static std::vector<ULONG>& MainCodes() {
    static std::vector<ULONG> codes;
    return codes;
  }
  static bool HasMainStatus(const std::string& text) {
    const auto& statuses = MainStatuses();
    return std::find(statuses.begin(), statuses.end(), text) != statuses.end();
  }

 private:
  static MRESULT StatusRecorderProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == UM_TRANSPORT_STATUS) {
      MainCodes().push_back(static_cast<ULONG>(LONGFROMMP(mp1)));
      char text[128] = {};
      StatusText(LONGFROMMP(mp1), LONGFROMMP(mp2), text, sizeof text);
      // As the main window lists them: the empty text of a worker going
      // back to waiting adds no line.
      if (text[0] != '\0') {
        MainStatuses().emplace_back(text);
      }
      return 0;
    }
    // As the main window does, the record of every outcome reported goes
    // back to the heap.
    if (msg == UM_DELIVERY_FAILED) {
      FreeDeliveryFailure(SuiteTransport(), static_cast<DeliveryFailure*>(PVOIDFROMMP(mp1)));
      return 0;
    }
    return CloseOnlyDialogProc(hwnd, msg, mp1, mp2);
  }

  HWND recorder_ = 0;
};

}  // namespace windows_test
