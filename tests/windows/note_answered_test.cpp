// The received-note window with a note the listener answered: it shows the
// host and title the listener logged, logs nothing again, replies to the
// sender's own address, and gives back the note's hold when it closes.
#include <gtest/gtest.h>
#include <netinet/in.h>

#include <string>

#include "tests/support/program/suite_transport.h"
#include "tests/transport/fake_resolver.h"
#include "tests/windows/note_window_fixture.h"
#include "transport/answered_notes.h"
#include "transport/received_note_text.h"
#include "transport/reverse_lookup.h"
#include "transport/transport_object.h"
#include "windows/received_note_window.h"

namespace {

using shell_test::PumpUntil;

class AnsweredNoteWindow : public windows_test::NoteWindowTest {
 protected:
  void SetUp() override {
    NoteWindowTest::SetUp();
    WriteUsualProfile({{SET_REVERSE_LOOKUP, "No"}, {SET_BEEP, "No"}});
    ReadAllSettings();
  }

  // A record as the listener hands it over: admitted, logged (the note log
  // holds it already) and kept with the host and title it was logged with.
  NoteRecord* AnsweredRecord(const std::string& message, ULONG sequence,
                             const AnsweredNote& recorded) {
    EXPECT_EQ(SuiteTransport().Notes().Admit(htonl(INADDR_LOOPBACK), message.size() + 32),
              Admission::Admitted);
    NoteRecord* record = MakeRecord(message, sequence, htonl(INADDR_LOOPBACK));
    SuiteTransport().Notes().Keep(record, recorded);
    return record;
  }

  HWND Show(NoteRecord* record) {
    const HWND hwnd =
        OpenDialog(DLG_RECEIVED_NOTE, ReceivedNoteWindowProc, HWND_DESKTOP, SuiteWindowRecord());
    HandToWindow(hwnd, record);
    return hwnd;
  }

  static std::string Title(HWND hwnd) {
    char text[256] = {};
    WinQueryWindowText(hwnd, sizeof text, text);
    return text;
  }

  int FreedRecords() const {
    return program_copy::CountOccurrences(DebugLog(), " RC from DosSubFreeMem = 0\r\n");
  }

  const AnsweredNote recorded_{"peer.example", ReceivedNoteTitle(9, "Mon Jan  1 10:00:00 2024\n")};
};

TEST_F(AnsweredNoteWindow, ShowsWhatTheListenerLoggedAndLogsNothingAgain) {
  const HWND note = Show(AnsweredRecord("0003Bob0005Hello", 9, recorded_));
  EXPECT_EQ(Text(note, RECEIVED_NAME_GROUP), "Bob");
  EXPECT_EQ(Text(note, RECEIVED_HOST), "peer.example");
  EXPECT_EQ(Title(note), "Note # 9 @ Mon Jan  1 10:00:00 2024\n");
  EXPECT_EQ(Text(note, RECEIVED_NOTE), "Hello");
  EXPECT_EQ(NoteLog(), "");
  EXPECT_EQ(FreedRecords(), 1);
  EXPECT_EQ(SuiteTransport().Notes().Held(), 1) << "held while its window is open";
}

// A record on its way to a window that is gone before the message reaches
// it goes back to the transport: freed, and its hold released.
TEST_F(AnsweredNoteWindow, ARecordPostedToAWindowDestroyedBeforeItArrivesIsGivenBack) {
  const HWND note =
      OpenDialog(DLG_RECEIVED_NOTE, ReceivedNoteWindowProc, HWND_DESKTOP, SuiteWindowRecord());
  NoteRecord* record = AnsweredRecord("0003Bob0005Hello", 9, recorded_);
  ASSERT_TRUE(WinPostRecordMsg(note, UM_NOTE_RECEIVED, MPFROMP(record), record->size,
                               SuiteTransport().NoteRecordRelease()));
  ASSERT_EQ(SuiteTransport().Notes().Held(), 1);
  WinDestroyWindow(note);
  ASSERT_TRUE(PumpUntil([] { return WinQueryQueuedCount() == 0; }));
  EXPECT_EQ(SuiteTransport().Notes().Held(), 0);
  void* whole = SubHeapAlloc(SuiteTransport().MessageHeap(), MESSAGE_HEAP_SIZE);
  EXPECT_NE(whole, nullptr) << "the record went back to the heap";
  SubHeapFree(SuiteTransport().MessageHeap(), whole, MESSAGE_HEAP_SIZE);
}

// The listener answers without waiting long for the name; the window shows
// the name that has come since, while the log keeps what was known then.
TEST_F(AnsweredNoteWindow, ShowsTheNameFoundSinceTheNoteWasLoggedUnderItsAddress) {
  WriteProfile({{SET_REVERSE_LOOKUP, "Yes"}});
  ReadAllSettings();
  SuiteTransport().Lookups().SetResolver(fake_resolver::NamesEveryone);
  std::string name;
  SuiteTransport().Lookups().Begin(htonl(INADDR_LOOPBACK));
  ASSERT_TRUE(PumpUntil([&] {
    return SuiteTransport().Lookups().Known(htonl(INADDR_LOOPBACK), &name) == HostNameState::Named;
  }));
  const AnsweredNote dotted{"127.0.0.1", recorded_.title};
  const HWND note = Show(AnsweredRecord("0003Bob0005Hello", 9, dotted));
  EXPECT_EQ(Text(note, RECEIVED_HOST), fake_resolver::PEER_NAME);
  EXPECT_EQ(NoteLog(), "");
  const HWND named = Show(AnsweredRecord("0003Bob0005Hello", 10, {"other.example", "title"}));
  EXPECT_EQ(Text(named, RECEIVED_HOST), "other.example") << "a name logged stays";
  SuiteTransport().Lookups().SetResolver(nullptr);
}

TEST_F(AnsweredNoteWindow, RepliesToTheSendersOwnAddressNotToTheNameShown) {
  const HWND note = Show(AnsweredRecord("0003Bob0005Hello", 9, recorded_));
  WinSendMsg(note, WM_COMMAND, MPFROMSHORT(RECEIVED_REPLY), 0);
  const HWND reply = WinWindowFromID(HWND_DESKTOP, DLG_REPLY);
  ASSERT_NE(reply, 0u);
  ASSERT_TRUE(PumpUntil([&] { return Text(reply, REPLY_HOST) == "127.0.0.1"; }))
      << Text(reply, REPLY_HOST);
}

TEST_F(AnsweredNoteWindow, ClosingTheWindowGivesBackTheNotesHold) {
  const HWND note = Show(AnsweredRecord("0003Bob0005Hello", 9, recorded_));
  ASSERT_EQ(SuiteTransport().Notes().Held(), 1);
  WinSendMsg(note, WM_CLOSE, 0, 0);
  EXPECT_FALSE(WinIsWindow(0, note));
  EXPECT_EQ(SuiteTransport().Notes().Held(), 0);
}

TEST_F(AnsweredNoteWindow, AnAnsweredNoteNoWindowShowsIsFreedWithoutASecondEntry) {
  NoteRecord* record = AnsweredRecord("0003Bob0004Lost", 9, recorded_);
  LogUnshownNote(ReceivedNote(SuiteTransport(), UM_NOTE_RECEIVED, MPFROMP(record), record->size));
  EXPECT_EQ(NoteLog(), "");
  EXPECT_EQ(FreedRecords(), 1);
  EXPECT_EQ(SuiteTransport().Notes().Held(), 0);
}

}  // namespace
