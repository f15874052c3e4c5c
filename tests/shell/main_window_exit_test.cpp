// The exit of the main window under load: once it has begun, no note is
// answered any more, every note already answered reaches the note log, and
// nothing queued holds the exit up by opening windows.
#include <gtest/gtest.h>
#include <netinet/in.h>

#include <string>

#include "tests/shell/main_window_fixture.h"
#include "transport/status.h"

namespace {

using shell_test::MainWindowTest;
using shell_test::PumpUntil;
using shell_test::TakeQuit;

class MainWindowExit : public MainWindowTest {
 protected:
  int Logged(const std::string& note) const {
    return program_copy::CountOccurrences(NoteLog(), "\r\n" + note + "\r\n");
  }
  int ReceivedEntries() const {
    return program_copy::CountOccurrences(NoteLog(), "<<<--- Received Jotnet !\r\n");
  }
  // Whether the heap has every byte back.
  static bool HeapWhole() {
    void* whole = SubHeapAlloc(SuiteTransport().MessageHeap(), MESSAGE_HEAP_SIZE);
    SubHeapFree(SuiteTransport().MessageHeap(), whole, MESSAGE_HEAP_SIZE);
    return whole != nullptr;
  }
};

TEST_F(MainWindowExit, NotesArrivingOnceTheExitHasBegunAreLoggedButNotShown) {
  WriteUsualProfile();
  ASSERT_NE(OpenMain(true), 0u);
  BeginClosing(SuiteTransport());
  NoteRecord* record = MakeRecord("0003Bob0004Late", 1, htonl(INADDR_LOOPBACK));
  WinSendMsg(main_, UM_NOTE_RECEIVED, MPFROMP(record), record->size);
  EXPECT_EQ(WinWindowFromID(HWND_DESKTOP, DLG_RECEIVED_NOTE), 0u);
  EXPECT_EQ(Logged("Late"), 1);
  EXPECT_TRUE(Tones().empty());
  EXPECT_TRUE(HeapWhole());
}

TEST_F(MainWindowExit, ASignalBehindThousandsOfQueuedNotesEndsTheLoopWithEveryNoteLogged) {
  WriteUsualProfile({{SET_DEBUG_LOG, "No"}});
  ASSERT_NE(OpenMain(true), 0u);
  constexpr int QUEUED = 4096;
  for (int i = 0; i < QUEUED; ++i) {
    NoteRecord* record = MakeRecord("0001A0005n" + std::to_string(10000 + i),
                                    static_cast<ULONG>(i + 1), htonl(INADDR_LOOPBACK));
    ASSERT_NE(record, nullptr) << i;
    WinPostMsg(main_, UM_NOTE_RECEIVED, MPFROMP(record), record->size);
  }
  // What the signal watcher does: the answers stop, then the close is
  // posted behind everything queued.
  BeginClosing(SuiteTransport());
  WinPostMsg(main_, WM_CLOSE, MPVOID, MPVOID);
  ASSERT_TRUE(PumpUntil([] { return QuitPending(); }));
  EXPECT_TRUE(TakeQuit());
  EXPECT_EQ(WinWindowFromID(HWND_DESKTOP, DLG_RECEIVED_NOTE), 0u) << "no window opened";
  EXPECT_EQ(ReceivedEntries(), QUEUED);
  EXPECT_EQ(Logged("n10000"), 1);
  EXPECT_EQ(Logged("n14095"), 1);
  EXPECT_TRUE(HeapWhole());
}

TEST_F(MainWindowExit, NotesQueuedBehindTheQuitAreLoggedAfterTheLoop) {
  WriteUsualProfile();
  ASSERT_EQ(SuiteTransport().EnsureMessageHeap(), NO_ERROR);
  ASSERT_NE(OpenMain(false), 0u);
  ClearQueue();
  WinSendMsg(main_, WM_CLOSE, MPVOID, MPVOID);
  ASSERT_TRUE(QuitPending());
  for (const char* note : {"0001A0001x", "0001A0001y"}) {
    NoteRecord* record = MakeRecord(note, 1, htonl(INADDR_LOOPBACK));
    WinPostMsg(main_, UM_NOTE_RECEIVED, MPFROMP(record), record->size);
  }
  NoteRecord* reply = MakeRecord("Gone fishing", 1, htonl(INADDR_LOOPBACK), 28);
  WinPostMsg(main_, UM_AUTOREPLY_RECEIVED, MPFROMP(reply), reply->size);
  WinPostMsg(main_, UM_TRANSPORT_STATUS, MPFROMLONG(ST_QUEUED), MPFROMLONG(1));
  ReleaseQueuedNotes(main_);
  EXPECT_EQ(Logged("x"), 1);
  EXPECT_EQ(Logged("y"), 1);
  EXPECT_EQ(program_copy::CountOccurrences(NoteLog(), "< >--- AutoReply"), 1);
  EXPECT_TRUE(HeapWhole());
  EXPECT_EQ(WinQueryQueuedCount(), 2) << "the quit and the status stay queued";
  EXPECT_TRUE(TakeQuit());
}

}  // namespace
