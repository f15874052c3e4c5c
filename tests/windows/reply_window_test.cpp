// The reply window as a received-note window opens it: the recipient line,
// the quoted note with its separator, and Send through a real send worker
// to a peer on loopback.
#include "windows/reply_window.h"

#include <gtest/gtest.h>
#include <netinet/in.h>

#include <QPushButton>
#include <algorithm>

#include "tests/shell/answering_peer.h"
#include "tests/support/program/suite_transport.h"
#include "tests/windows/note_window_fixture.h"
#include "windows/received_note_window.h"

namespace {

using shell_test::AnsweringPeer;
using shell_test::PumpUntil;

// Each test builds its state in a fixed order: Start writes and loads the settings, a test that
// needs delivery starts the send worker, and OpenReply takes a note through the received-note
// window to the reply window. Commands are sent with WinSendMsg and so are handled before it
// returns, while the worker's reports arrive later and must be waited for with PumpUntil.
class ReplyWindow : public windows_test::NoteWindowTest {
 protected:
  // The given settings are written after the usual profile so that they can replace its values,
  // and ReadAllSettings comes last because it loads what the profile holds by then.
  void Start(const std::vector<std::pair<int, std::string>>& settings = {}) {
    WriteUsualProfile({{SET_REVERSE_LOOKUP, "No"}});
    WriteProfile(settings);
    ReadAllSettings();
  }

  // A received note from 127.0.0.1 and the reply window its button opens,
  // once both of the received-note window's posts have been handled.
  HWND OpenReply(const std::string& message, bool includeNote) {
    note_ =
        OpenDialog(DLG_RECEIVED_NOTE, ReceivedNoteWindowProc, HWND_DESKTOP, SuiteWindowRecord());
    // The sender's address is in network byte order, which is why the loopback constant goes
    // through htonl.
    NoteRecord* record = MakeRecord(message, 1, htonl(INADDR_LOOPBACK));
    HandToWindow(note_, record);
    const USHORT button = includeNote ? RECEIVED_REPLY_INCLUDE : RECEIVED_REPLY;
    WinSendMsg(note_, WM_COMMAND, MPFROMSHORT(button), MPVOID);
    // The reply window is looked up by its id on the desktop, so an earlier reply window has to be
    // destroyed before a second one is opened in the same test. The result is 0 if none came up.
    const HWND reply = WinWindowFromID(HWND_DESKTOP, DLG_REPLY);
    // An ASSERT cannot stand in a function that returns a value, so a queue that does not drain is
    // only recorded here and the handle is still returned.
    EXPECT_TRUE(PumpUntil([&] { return WinQueryQueuedCount() == 0; }));
    return reply;
  }

  // An id that names no push button counts as not default, since qobject_cast then gives null.
  static bool IsDefault(HWND dialog, ULONG id) {
    const auto* button = qobject_cast<QPushButton*>(WinQueryWidget(WinWindowFromID(dialog, id)));
    return button != nullptr && button->isDefault();
  }

  // The received-note window opened last; each OpenReply overwrites it.
  HWND note_ = 0;
};

TEST_F(ReplyWindow, ReplyStartsEmptyAndAddressesTheSender) {
  Start();
  // The note's text is a four-digit length and the sender's name, then a four-digit length and the
  // message: 0003 for Bob, 0005 for Hello.
  const HWND reply = OpenReply("0003Bob0005Hello", false);
  ASSERT_NE(reply, 0u);
  EXPECT_EQ(Text(reply, REPLY_HOST), "127.0.0.1");
  EXPECT_EQ(Text(reply, REPLY_TEXT), "");
  EXPECT_EQ(WinSendDlgItemMsg(reply, REPLY_TEXT, MLM_QUERYTEXTLIMIT, MPVOID, MPVOID),
            MRESULT{2048});
}

TEST_F(ReplyWindow, ReplyIncludeQuotesTheNoteAboveTheSeparatorLine) {
  Start();
  const HWND reply = OpenReply("0003Bob0005Hello", true);
  ASSERT_NE(reply, 0u);
  EXPECT_EQ(Text(reply, REPLY_TEXT), "Hello\r\n------- Reply ------\r\n");
  EXPECT_EQ(program_copy::CountOccurrences(DebugLog(), " RC from DosSubFreeMem = 0\r\n"), 2)
      << "the received note's record and the quote both go back to the heap";
}

// The limit on what the user types grows by the quote, so that a long note
// still leaves room for the reply, but never past what Send reads.
TEST_F(ReplyWindow, LongQuoteRaisesTheTextLimit) {
  Start();
  const std::string note(3000, 'q');
  const HWND reply = OpenReply("0003Bob" + std::string("3000") + note, true);
  const auto length =
      static_cast<LONG>(WinSendDlgItemMsg(reply, REPLY_TEXT, MLM_QUERYTEXTLENGTH, MPVOID, MPVOID));
  // The separator has 20 characters and the length counts each line break as one, hence 22,
  // although the text read back in the test above holds CR and LF for each.
  EXPECT_EQ(length, 3000 + 22) << "the note, the separator and its two line breaks";
  // 3022 for the quote plus the usual 2048 would be 5070, so the cap of 4095 applies. The short
  // note below stays under it with 2 + 22 + 2048 = 2072.
  EXPECT_EQ(WinSendDlgItemMsg(reply, REPLY_TEXT, MLM_QUERYTEXTLIMIT, MPVOID, MPVOID),
            MRESULT{4095});
  WinDestroyWindow(reply);
  const HWND shortReply = OpenReply("0003Bob0002Hi", true);
  EXPECT_EQ(WinSendDlgItemMsg(shortReply, REPLY_TEXT, MLM_QUERYTEXTLIMIT, MPVOID, MPVOID),
            MRESULT{2 + 22 + 2048});
}

TEST_F(ReplyWindow, QuoteOfSeveralLinesKeepsThemAndTheUserWritesBelow) {
  Start();
  // The message's length field says 0000 here, yet the whole text after it is quoted.
  const HWND reply = OpenReply("0003Bob0000one\r\ntwo", true);
  EXPECT_EQ(Text(reply, REPLY_TEXT), "one\r\ntwo\r\n------- Reply ------\r\n");
}

// What Send does, by whether the transport takes the note and whether
// CloseAfterReply is on.
struct SendCase {
  const char* label;
  bool workerRunning;
  const char* closeAfterReply;
  bool staysOpen;
  // Looked at only where the window stays open; a closed window has no button to ask.
  bool cancelBecomesDefault;
};

// GoogleTest finds this overload by the argument's type and prints the label instead of the raw
// bytes of the struct.
void PrintTo(const SendCase& c, std::ostream* os) {
  *os << c.label;
}

class ReplySend : public ReplyWindow, public testing::WithParamInterface<SendCase> {};

TEST_P(ReplySend, ClosesOnlyAfterAQueuedSendAndChangesTheDefaultButton) {
  const SendCase& c = GetParam();
  // The peer comes before Start because its port goes into the settings that Start loads.
  AnsweringPeer peer("OK\r\n");
  Start({{SET_SOCKET, std::to_string(peer.Port())}, {SET_CLOSE_AFTER_REPLY, c.closeAfterReply}});
  if (c.workerRunning) {
    StartSendWorker();
  }
  const HWND reply = OpenReply("0003Bob0005Hello", false);
  ASSERT_NE(reply, 0u);
  WinSetDlgItemText(reply, REPLY_TEXT, "Thanks");
  WinSendMsg(reply, WM_COMMAND, MPFROMSHORT(REPLY_SEND), MPVOID);
  if (c.workerRunning) {
    ASSERT_TRUE(PumpUntil([&] { return peer.Done(); }));
    // The request is 4 + 6 characters for the sender's name and 4 + 6 for the text, the 20 that
    // the status reports.
    EXPECT_EQ(peer.Received(), "0006Tester0006Thanks");
    ASSERT_TRUE(PumpUntil([] { return HasMainStatus("Message Sent! # characters = 20"); }));
  }
  // Whatever Send posted to the window itself is handled too.
  ASSERT_TRUE(PumpUntil([] { return WinQueryQueuedCount() == 0; }));
  EXPECT_EQ(WinIsWindow(0, reply) != 0, c.staysOpen);
  if (c.staysOpen) {
    EXPECT_EQ(IsDefault(reply, REPLY_CANCEL), c.cancelBecomesDefault);
    if (c.workerRunning) {
      // The outcome stays after the worker has gone back to waiting.
      ASSERT_TRUE(PumpUntil([] {
        const auto& codes = MainCodes();
        // The search for ST_CLEAR begins at ST_SENT, so a clear reported before this note was sent
        // does not end the wait early.
        const auto sent = std::find(codes.begin(), codes.end(), ST_SENT);
        return sent != codes.end() && std::find(sent, codes.end(), ST_CLEAR) != codes.end() &&
               WinQueryQueuedCount() == 0;
      }));
      EXPECT_EQ(Text(reply, REPLY_STATUS), "Message Sent! # characters = 20");
    } else {
      EXPECT_EQ(Text(reply, REPLY_STATUS), "Error Sending to Thread");
    }
    EXPECT_EQ(Text(reply, REPLY_TEXT), "Thanks") << "the text stays for another try";
  }
  EXPECT_EQ(NoteLog().find("Thanks"), std::string::npos) << "replies are not logged";
}

// The labels become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ReplySend,
                         testing::Values(SendCase{"QueuedStaysOpen", true, "No", true, true},
                                         SendCase{"QueuedCloses", true, "Yes", false, false},
                                         SendCase{"RefusedStaysOpen", false, "No", true, false},
                                         SendCase{"RefusedStaysOpenEvenWithCloseAfterReply", false,
                                                  "Yes", true, false}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(ReplyWindow, StatusesOfTheSendReachTheWindowAndTheMainWindowInOrder) {
  AnsweringPeer peer("OK\r\n");
  Start({{SET_SOCKET, std::to_string(peer.Port())}});
  StartSendWorker();
  const HWND reply = OpenReply("0003Bob0005Hello", false);
  // Reports made before Send are skipped by this count, so the comparison below covers this note
  // alone.
  const std::size_t before = MainStatuses().size();
  // No text is entered, and the empty reply is still sent: 4 + 6 for the name and 4 for the length
  // 0000 make 14 characters.
  WinSendMsg(reply, WM_COMMAND, MPFROMSHORT(REPLY_SEND), MPVOID);
  ASSERT_TRUE(PumpUntil([&] { return HasMainStatus("Message Sent! # characters = 14"); }));
  const std::vector<std::string> reported(MainStatuses().begin() + before, MainStatuses().end());
  EXPECT_EQ(reported, (std::vector<std::string>{"Message queued to thread 1 ...",
                                                "Connected, sending message to [127.0.0.1]",
                                                "Message Sent! # characters = 14"}));
  EXPECT_EQ(Text(reply, REPLY_STATUS), "Message Sent! # characters = 14");
}

TEST_F(ReplyWindow, SendButtonHidesWhileMinimized) {
  Start();
  const HWND reply = OpenReply("0003Bob0005Hello", false);
  // Only the minimize flag is given, so the zeros for position and size are not applied.
  WinSetWindowPos(reply, 0, 0, 0, 0, 0, SWP_MINIMIZE);
  EXPECT_FALSE(WinIsWindowVisible(WinWindowFromID(reply, REPLY_SEND)));
  WinSetWindowPos(reply, 0, 0, 0, 0, 0, SWP_RESTORE);
  EXPECT_TRUE(WinIsWindowVisible(WinWindowFromID(reply, REPLY_SEND)));
}

}  // namespace
