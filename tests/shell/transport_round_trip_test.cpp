// The main window with the real transport behind it: a note the copy sends
// to itself comes back as a received-note window, and an automatic reply
// that a peer answers with opens an auto-reply display.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/shell/answering_peer.h"
#include "tests/shell/main_window_fixture.h"
#include "transport/answered_notes.h"
#include "transport/transport.h"

namespace {

using shell_test::AnsweringPeer;
using shell_test::MainWindowTest;
using shell_test::PumpUntil;

using RoundTrip = MainWindowTest;

TEST_F(RoundTrip, NoteSentToItselfOpensAReceivedNoteWindow) {
  OpenWithTransport();
  // QueueNote returning 0 only says that the note was taken for sending. The result arrives
  // through the message loop, so each check of it below pumps first.
  ASSERT_EQ(QueueNote(SuiteTransport(), main_, static_cast<ULONG>(port_), "127.0.0.1", "Hello me"),
            0u);
  ASSERT_TRUE(PumpUntil([] { return WinWindowFromID(HWND_DESKTOP, DLG_RECEIVED_NOTE) != 0; }))
      << testing::PrintToString(StatusLines());
  const HWND note = WinWindowFromID(HWND_DESKTOP, DLG_RECEIVED_NOTE);
  // The window can be found before it shows its note, so the text is waited for separately and the
  // other fields are read only after it.
  ASSERT_TRUE(PumpUntil([&] { return Text(note, RECEIVED_NOTE) == "Hello me"; }));
  EXPECT_EQ(Text(note, RECEIVED_NAME_GROUP), "Tester");
  EXPECT_EQ(Text(note, RECEIVED_HOST), "127.0.0.1");
  // The count covers the whole message, not just the text: "0006Tester" is 10 characters and
  // "0008Hello me" is 12, which makes 22.
  EXPECT_TRUE(PumpUntil([&] { return HasStatus("Message Sent! # characters = 22"); }));
}

TEST_F(RoundTrip, AutomaticReplyFromAPeerOpensADisplayWithItsFields) {
  OpenWithTransport();
  // The reply's text ends before the \xE1 byte; after it come lines of the form [label][value]. No
  // version line is sent, so the display has to fill that field by itself.
  AnsweringPeer peer("OK\r\nGone fishing\xE1\n[Received by : ][Ann]\n[At Local Time : ][10:15:00]");
  ASSERT_EQ(QueueNote(SuiteTransport(), main_, static_cast<ULONG>(peer.Port()), "127.0.0.1",
                      "Are you there?"),
            0u);
  ASSERT_TRUE(PumpUntil([] { return WinWindowFromID(HWND_DESKTOP, DLG_AUTOREPLY_DISPLAY) != 0; }));
  const HWND display = WinWindowFromID(HWND_DESKTOP, DLG_AUTOREPLY_DISPLAY);
  ASSERT_TRUE(PumpUntil([&] { return Text(display, AUTOREPLY_TEXT) == "Gone fishing"; }));
  EXPECT_EQ(Text(display, AUTOREPLY_NAME_GROUP), "Ann");
  EXPECT_EQ(Text(display, AUTOREPLY_TIME), "10:15:00");
  EXPECT_EQ(Text(display, AUTOREPLY_VERSION), "Information not sent");
  // Name and note each follow their length in four digits: 6 for "Tester", 14 for the question.
  EXPECT_EQ(peer.Received(), "0006Tester0014Are you there?");
  const std::string log = NoteLog();
  EXPECT_NE(log.find("< >--- AutoReply\r\n127.0.0.1\r\nAutoReply # "), std::string::npos) << log;
  // The log joins label and value with " = ". The label keeps its own trailing space, hence the
  // two spaces before the equals sign.
  EXPECT_NE(log.find("Received by :  = Ann\r\nAt Local Time :  = 10:15:00\r\nGone fishing\r\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(Tones().size(), 1u);
}

TEST_F(RoundTrip, AnsweredNoteIsShownUnderTheTitleItWasLoggedWithAndLoggedOnce) {
  OpenWithTransport();
  ASSERT_EQ(QueueNote(SuiteTransport(), main_, static_cast<ULONG>(port_), "127.0.0.1", "Hello me"),
            0u);
  ASSERT_TRUE(PumpUntil([] { return WinWindowFromID(HWND_DESKTOP, DLG_RECEIVED_NOTE) != 0; }));
  const HWND note = WinWindowFromID(HWND_DESKTOP, DLG_RECEIVED_NOTE);
  ASSERT_TRUE(PumpUntil([&] { return Text(note, RECEIVED_NOTE) == "Hello me"; }));
  char title[256] = {};
  WinQueryWindowText(note, sizeof title, title);
  const std::string log = NoteLog();
  // The listener and the window both handle this note, yet only one received entry may result.
  EXPECT_EQ(program_copy::CountOccurrences(log, "<<<--- Received Jotnet !\r\n"), 1) << log;
  EXPECT_NE(log.find("<<<--- Received Jotnet !\r\nTester\r\n127.0.0.1\r\n" + std::string(title) +
                     "\r\nHello me\r\n"),
            std::string::npos)
      << log;
}

TEST_F(RoundTrip, NotesBeyondTheBoundOfNotesHeldAreAnsweredAndLoggedWithoutAWindow) {
  SuiteTransport().Notes().SetBound(1);
  OpenWithTransport();
  // A failed ASSERT in here leaves only the lambda; the test itself runs on to its next wait.
  const auto send = [&](const char* note) {
    ASSERT_EQ(QueueNote(SuiteTransport(), main_, static_cast<ULONG>(port_), "127.0.0.1", note), 0u);
  };
  // Matches the prefix alone because the counts differ: 19 for "first", 20 for "second".
  const auto sent = [&] {
    const auto lines = StatusLines();
    return std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
      return line.rfind("Message Sent! # characters = ", 0) == 0;
    });
  };
  send("first");
  ASSERT_TRUE(PumpUntil([] { return WinWindowFromID(HWND_DESKTOP, DLG_RECEIVED_NOTE) != 0; }));
  send("second");
  // The second note opens no window to wait for, so the sender's two success lines mark the point
  // where both were answered.
  ASSERT_TRUE(PumpUntil([&] { return sent() == 2; })) << testing::PrintToString(StatusLines());
  EXPECT_NE(NoteLog().find("\r\nsecond\r\n"), std::string::npos) << "answered once logged";
  // Clearing closes the first note's window, which makes room under the bound of 1 for the third
  // note.
  WinSendMsg(main_, WM_COMMAND, MPFROMSHORT(MAIN_CLEAR), MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
  ASSERT_EQ(WinWindowFromID(HWND_DESKTOP, DLG_RECEIVED_NOTE), 0u) << "no window for the second";
  send("third");
  ASSERT_TRUE(PumpUntil([] { return WinWindowFromID(HWND_DESKTOP, DLG_RECEIVED_NOTE) != 0; }));
  const HWND note = WinWindowFromID(HWND_DESKTOP, DLG_RECEIVED_NOTE);
  ASSERT_TRUE(PumpUntil([&] { return Text(note, RECEIVED_NOTE) == "third"; }));
  // Numbers follow the notes received, not the windows opened: the third note is 3 although its
  // window is only the second.
  EXPECT_NE(NoteLog().find("Note # 3 @ "), std::string::npos) << "the second took its number";
}

}  // namespace
