// The program's note windows on their own: the window layer, the program's
// resources and a MessageHeap, without a main window. Tests that send start
// the transport themselves.
#pragma once

#include <gtest/gtest.h>

#include "dialog/dialog.h"
#include "resources/resource_ids.h"
#include "tests/shell/shell_test_support.h"
#include "transport/slots.h"
#include "transport/user_messages.h"

namespace windows_test {

class NoteWindowTest : public shell_test::ProgramDirTest {
 protected:
  void SetUp() override {
    ProgramDirTest::SetUp();
    ClearQueue();
    ASSERT_EQ(EnsureMessageHeap(), NO_ERROR);
  }

  void TearDown() override {
    for (ULONG id : {DLG_RECEIVED_NOTE, DLG_AUTOREPLY_DISPLAY, DLG_REPLY, DLG_SEND_NOTE}) {
      CloseAll(id);
    }
    StopTransport();
    // Nothing a test left behind (statuses of the stopped transport) may
    // reach the next one.
    ClearQueue();
    ProgramDirTest::TearDown();
  }
};

}  // namespace windows_test
