// The received-note window and the auto-reply display driven as the main
// window drives them: opened, handed a NoteRecord, read back from their
// controls and from the note log.
#include <gtest/gtest.h>
#include <netinet/in.h>

#include <QLabel>

#include "dialog/editor_text.h"
#include "tests/support/program/suite_transport.h"
#include "tests/transport/fake_resolver.h"
#include "tests/windows/note_window_fixture.h"
#include "transport/status.h"
#include "windows/auto_reply_display.h"
#include "windows/received_note_window.h"

namespace {

using shell_test::PumpUntil;

// Each test calls Start first, then opens a window with ShowNote or ShowAutoReply, and reads the
// result from the controls, the note log and the debug log. SetUp of the base class writes no
// settings, so a window opened before Start would not see the ones the test relies on.
class NoteWindows : public windows_test::NoteWindowTest {
 protected:
  // The settings as the main window would have read them.
  void Start(const std::vector<std::pair<int, std::string>>& settings = {}) {
    // The order matters: the usual values go in first, the test's own settings replace them, and
    // only then is the profile read. Start({{SET_REVERSE_LOOKUP, "Yes"}}) therefore ends with
    // lookups on and the beep still off.
    WriteUsualProfile({{SET_REVERSE_LOOKUP, "No"}, {SET_BEEP, "No"}});
    WriteProfile(settings);
    ReadAllSettings();
  }

  // The message is in its raw form, length fields included. The record has been handled by the
  // time this returns, so tests read the controls at once without pumping the queue.
  HWND ShowNote(const std::string& message, ULONG sequence = 1) {
    const HWND hwnd =
        OpenDialog(DLG_RECEIVED_NOTE, ReceivedNoteWindowProc, HWND_DESKTOP, SuiteWindowRecord());
    // The test does not free the record: the window takes it over and gives it back to the heap,
    // which FreedRecords can confirm. The address is in network byte order.
    HandToWindow(hwnd, MakeRecord(message, sequence, htonl(INADDR_LOOPBACK)));
    return hwnd;
  }

  HWND ShowAutoReply(const std::string& answer) {
    const HWND hwnd =
        OpenDialog(DLG_AUTOREPLY_DISPLAY, AutoReplyDisplayProc, HWND_DESKTOP, SuiteWindowRecord());
    // The sequence is 0 because an automatic reply takes the number in its title from
    // AutoReplyCount, not from its record. The message has to be named here, since HandToWindow
    // otherwise hands over a received note.
    HandToWindow(hwnd, MakeRecord(answer, 0, htonl(INADDR_LOOPBACK), 28), UM_AUTOREPLY_RECEIVED);
    return hwnd;
  }

  static std::string Title(HWND hwnd) {
    char text[256] = {};
    WinQueryWindowText(hwnd, sizeof text, text);
    return text;
  }

  // The note log's entry texts, without their separators and time stamps.
  std::vector<std::string> LogEntries() const {
    std::vector<std::string> texts;
    for (const auto& entry : program_copy::NoteLogEntries(NoteLog())) {
      // Reading the log is a check too: each call parses the whole log again and reports any entry
      // whose stamp is malformed.
      EXPECT_TRUE(program_copy::IsNoteLogStamp(entry.stamp)) << entry.stamp;
      texts.push_back(entry.text);
    }
    return texts;
  }

  // Counts the debug log's lines for frees that returned 0, so a failed free does not count. The
  // number is a running total; a test that looks for one more free has to note the count
  // beforehand.
  int FreedRecords() const {
    return program_copy::CountOccurrences(DebugLog(), " RC from DosSubFreeMem = 0\r\n");
  }
};

TEST_F(NoteWindows, ShowsNameHostTitleAndNoteAndLogsThem) {
  Start();
  const HWND note = ShowNote("0003Bob0005Hello", 4);
  EXPECT_EQ(Text(note, RECEIVED_NAME_GROUP), "Bob");
  EXPECT_EQ(Text(note, RECEIVED_HOST), "127.0.0.1");
  EXPECT_EQ(Text(note, RECEIVED_NOTE), "Hello");
  EXPECT_TRUE(program_copy::MatchesAroundAsctime(Title(note), "Note # 4 @ ", ""));
  ASSERT_EQ(LogEntries().size(), 1u);
  // The entry must hold the same things as the window, in a fixed order: heading, name, host,
  // title, note. Only the time in the title is matched by form, since it differs from run to run.
  EXPECT_TRUE(program_copy::MatchesAroundAsctime(
      LogEntries()[0], "<<<--- Received Jotnet !\r\nBob\r\n127.0.0.1\r\nNote # 4 @ ",
      "\r\nHello\r\n"))
      << LogEntries()[0];
  EXPECT_EQ(FreedRecords(), 1);
}

TEST_F(NoteWindows, MarkupInNameAndNoteIsShownAsText) {
  Start();
  // The name length counts the markup: "<b>Bob</b>" is 3 + 3 + 4 = 10 characters. The second field
  // may say 0000 before a note that is not empty, because it is not read.
  const HWND note = ShowNote("0010<b>Bob</b>0000<i>hi</i> &amp;");
  EXPECT_EQ(Text(note, RECEIVED_NAME_GROUP), "<b>Bob</b>");
  EXPECT_EQ(Text(note, RECEIVED_NOTE), "<i>hi</i> &amp;");
  const auto* host = qobject_cast<QLabel*>(WinQueryWidget(WinWindowFromID(note, RECEIVED_HOST)));
  ASSERT_NE(host, nullptr);
  // A QLabel left at its default format guesses whether a text is rich text, so plain text has to
  // be set explicitly. The address shown here has no markup that would reveal the difference.
  EXPECT_EQ(host->textFormat(), Qt::PlainText);
}

// A name, host or note is shown as plain characters: a direction override
// or a control character shows as '?', while right-to-left letters and a
// note's line breaks stay.
TEST_F(NoteWindows, OverridesAndControlsInNameAndNoteShowAsReplacement) {
  Start();
  const std::string override = "\xE2\x80\xAE";
  const std::string isolate = "\xE2\x81\xA6";
  const std::string hebrew = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D";
  const std::string name = override + "evoli";
  const std::string note = hebrew + "\r\n" + isolate + "x\x1B[2J";
  // The lengths count bytes, not characters: the name is 3 + 5 = 8 bytes and the note 8 + 2 + 3 +
  // 5 = 18, giving "0008" and "0018". The fixed zeros in front fit only a one-digit name size and
  // a two-digit note size, so longer texts need other padding.
  const HWND window = ShowNote("000" + std::to_string(name.size()) + name + "00" +
                               std::to_string(note.size()) + note);
  // The three bytes of the override become a single '?', as one character is replaced and not each
  // of its bytes.
  EXPECT_EQ(Text(window, RECEIVED_NAME_GROUP), "?evoli");
  EXPECT_EQ(Text(window, RECEIVED_NOTE), hebrew + "\r\n?x?[2J");
  ASSERT_EQ(LogEntries().size(), 1u);
  EXPECT_NE(LogEntries()[0].find(name + "\r\n"), std::string::npos) << "logged as it came";
}

TEST_F(NoteWindows, RecordWithoutBytesStillOpensAndIsLogged) {
  Start();
  const HWND note = ShowNote("");
  EXPECT_EQ(Text(note, RECEIVED_NAME_GROUP), "");
  EXPECT_EQ(Text(note, RECEIVED_NOTE), "");
  ASSERT_EQ(LogEntries().size(), 1u);
  // The empty name still takes its own line, which is why two line breaks stand before the
  // address. Searching backwards from position 0 makes this a test of the entry's beginning.
  EXPECT_EQ(LogEntries()[0].rfind("<<<--- Received Jotnet !\r\n\r\n127.0.0.1\r\n", 0), 0u);
  EXPECT_EQ(FreedRecords(), 1);
}

TEST_F(NoteWindows, ReverseLookupNamesTheHostOnceTheNameIsKnown) {
  Start({{SET_REVERSE_LOOKUP, "Yes"}});
  // The resolver has to be in place before the first note is shown, because opening that window is
  // what begins the lookup.
  SuiteTransport().Lookups().SetResolver(fake_resolver::NamesEveryone);
  // The window does not wait for the lookup it begins: the dotted address
  // until the name is known, the name from then on.
  const HWND first = ShowNote("0001A0001x");
  EXPECT_EQ(Text(first, RECEIVED_HOST), "127.0.0.1");
  std::string name;
  // Pumps until the name is stored, so that the second window cannot open while the lookup is
  // still running and show the address instead.
  ASSERT_TRUE(PumpUntil([&] {
    return SuiteTransport().Lookups().Known(htonl(INADDR_LOOPBACK), &name) == HostNameState::Named;
  }));
  const HWND second = ShowNote("0001A0001y", 2);
  EXPECT_EQ(Text(second, RECEIVED_HOST), fake_resolver::PEER_NAME);
  ASSERT_EQ(LogEntries().size(), 2u);
  EXPECT_NE(LogEntries()[1].find("\r\npeer.example\r\n"), std::string::npos);
  SuiteTransport().Lookups().SetResolver(nullptr);
}

TEST_F(NoteWindows, AResolverThatNeverAnswersLeavesTheWindowShowingTheAddress) {
  Start({{SET_REVERSE_LOOKUP, "Yes"}});
  // Set up before the note is shown, so the lookup the window begins runs into it, and kept in
  // scope until the checks are done.
  fake_resolver::Hanging resolver(SuiteTransport().Lookups());
  const HWND note = ShowNote("0003Bob0005Hello");
  EXPECT_EQ(Text(note, RECEIVED_HOST), "127.0.0.1");
  EXPECT_EQ(Text(note, RECEIVED_NOTE), "Hello");
  ASSERT_EQ(LogEntries().size(), 1u);
  EXPECT_NE(LogEntries()[0].find("\r\n127.0.0.1\r\n"), std::string::npos);
}

TEST_F(NoteWindows, ExportGivesTheNoteWithCarriageReturnLineFeeds) {
  Start();
  const HWND note = ShowNote("0001A0000one\ntwo\nthree");
  std::size_t length = 0;
  char* text = ExportEditorText(note, RECEIVED_NOTE, &length);
  ASSERT_NE(text, nullptr);
  // The length counts both characters of each line break but not the closing zero: 3 + 2 + 3 + 2 +
  // 5 = 15, so text[15] is the zero checked next.
  EXPECT_EQ(std::string(text, length), "one\r\ntwo\r\nthree");
  EXPECT_EQ(text[length], '\0');
  // The caller owns the exported text and must release it with free, not delete.
  std::free(text);
}

struct QuoteCase {
  const char* label;
  std::string message;
  std::string quoted;
};

void PrintTo(const QuoteCase& c, std::ostream* os) {
  *os << c.label;
}

// Uses WithParamInterface because NoteWindows is already a googletest fixture; TestWithParam would
// bring in a second testing::Test base.
class ReplyInclude : public NoteWindows, public testing::WithParamInterface<QuoteCase> {};

TEST_P(ReplyInclude, QuotesTheNoteInARecordTheReplyWindowCanFree) {
  Start();
  const HWND note = ShowNote(GetParam().message);
  // No window is opened for this handle. The record only has to carry it unchanged.
  const HWND reply = 77;
  QuotedNoteRecord* quoted = MakeQuotedNoteRecord(SuiteTransport(), note, reply);
  ASSERT_NE(quoted, nullptr);
  EXPECT_EQ(quoted->Req, 1u);
  EXPECT_EQ(quoted->Set, 0u);
  // The length covers the header, the text after its line feeds have grown to two characters, and
  // the closing zero. "a\nb\nc" is quoted as 7 bytes, so the record is the header plus 8; an empty
  // quote still needs the header plus 1.
  EXPECT_EQ(quoted->Len, SEND_REQUEST_HEADER + GetParam().quoted.size() + 1);
  EXPECT_EQ(quoted->hwnd, reply);
  EXPECT_EQ(std::string(quoted->Data), GetParam().quoted);
  EXPECT_EQ(SuiteTransport().FreeSendRequest(quoted), NO_ERROR);
}

// These labels become test names as they stand, so a new one must consist of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Notes, ReplyInclude,
                         testing::Values(QuoteCase{"ThreeLines", "0001A0000a\nb\nc", "a\r\nb\r\nc"},
                                         QuoteCase{"Empty", "0001A0000", ""}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(NoteWindows, ReplyButtonsOpenAReplyWindowEachAndItFreesTheQuote) {
  Start();
  const HWND note = ShowNote("0003Bob0005Hello");
  // Showing the note has already freed its own record, so the quote's release is measured from
  // here.
  const int freedBefore = FreedRecords();
  WinSendMsg(note, WM_COMMAND, MPFROMSHORT(RECEIVED_REPLY_INCLUDE), 0);
  const HWND first = WinWindowFromID(HWND_DESKTOP, DLG_REPLY);
  ASSERT_NE(first, 0u);
  // The reply window exists as soon as the sent command returns, but the quote reaches it through
  // the queue, so the free shows up only after pumping.
  ASSERT_TRUE(PumpUntil([&] { return FreedRecords() == freedBefore + 1; }));
  WinSendMsg(note, WM_COMMAND, MPFROMSHORT(RECEIVED_REPLY), 0);
  WinSendMsg(first, WM_CLOSE, 0, 0);
  // Both reply windows have the same id. With the first one closed, a window found under that id
  // can only be the second.
  EXPECT_NE(WinWindowFromID(HWND_DESKTOP, DLG_REPLY), 0u) << "the second reply window";
  EXPECT_TRUE(WinIsWindow(0, note)) << "replying leaves the note open";
}

TEST_F(NoteWindows, AQuoteForAReplyWindowClosedBeforeItArrivesIsFreed) {
  Start();
  const HWND note = ShowNote("0003Bob0005Hello");
  WinSendMsg(note, WM_COMMAND, MPFROMSHORT(RECEIVED_REPLY_INCLUDE), 0);
  const HWND reply = WinWindowFromID(HWND_DESKTOP, DLG_REPLY);
  ASSERT_NE(reply, 0u);
  // Destroyed before the queue is pumped, so the quote is still on its way and no window procedure
  // is left to free it.
  WinDestroyWindow(reply);
  ASSERT_TRUE(PumpUntil([] { return WinQueryQueuedCount() == 0; }));
  // A block as large as the whole heap can be had only when nothing else is allocated in it, so
  // success proves that neither the quote nor the note's record was left behind.
  void* whole = SubHeapAlloc(SuiteTransport().MessageHeap(), MESSAGE_HEAP_SIZE);
  EXPECT_NE(whole, nullptr) << "the quote went back to the heap";
  SubHeapFree(SuiteTransport().MessageHeap(), whole, MESSAGE_HEAP_SIZE);
}

// A window that shows no note has no sender's address; the host text it
// replies to is read as a dotted address only, since the window thread
// never waits for the resolver: a name, even one every system knows, gives
// all ones.
TEST_F(NoteWindows, ReplyAddressTakesTheDottedFormAndNeverLooksUpAName) {
  EXPECT_EQ(ReplyAddress("127.0.0.1"), htonl(INADDR_LOOPBACK));
  // All ones read the same in either byte order, so this value needs no htonl, unlike the loopback
  // address above.
  EXPECT_EQ(ReplyAddress("localhost"), 0xFFFFFFFFu);
  EXPECT_EQ(ReplyAddress("no-such-host.invalid"), 0xFFFFFFFFu);
  EXPECT_EQ(ReplyAddress(""), 0xFFFFFFFFu);
}

TEST_F(NoteWindows, CloseButtonHidesWhileMinimized) {
  Start();
  const HWND note = ShowNote("0001A0001x");
  WinSetWindowPos(note, 0, 0, 0, 0, 0, SWP_MINIMIZE);
  // Asks the button itself, not the note window, so the button must have been hidden on its own
  // and must be shown again after the restore.
  EXPECT_FALSE(WinIsWindowVisible(WinWindowFromID(note, RECEIVED_CLOSE)));
  WinSetWindowPos(note, 0, 0, 0, 0, 0, SWP_RESTORE);
  EXPECT_TRUE(WinIsWindowVisible(WinWindowFromID(note, RECEIVED_CLOSE)));
}

TEST_F(NoteWindows, AutoReplyWithoutInformationIsNumberedInItsRun) {
  Start();
  // The counter runs on through the whole process, and earlier tests may have advanced it. The
  // expected numbers are therefore relative: with 0 here the titles say 1 and 2.
  const int before = AutoReplyCount;
  const HWND first = ShowAutoReply("Gone fishing");
  const HWND second = ShowAutoReply("Gone fishing");
  EXPECT_EQ(Text(first, AUTOREPLY_TEXT), "Gone fishing");
  EXPECT_EQ(Text(first, AUTOREPLY_HOST), "127.0.0.1");
  EXPECT_EQ(Text(first, AUTOREPLY_TIME), "Information not sent");
  EXPECT_EQ(Text(first, AUTOREPLY_VERSION), "Information not sent");
  EXPECT_EQ(Text(first, AUTOREPLY_NAME_GROUP), "Auto Response from jotnet:");
  const std::string number = std::to_string(before + 1);
  EXPECT_TRUE(
      program_copy::MatchesAroundAsctime(Title(first), "AutoReply # " + number + " @ ", ""));
  EXPECT_EQ(Title(second).rfind("AutoReply # " + std::to_string(before + 2) + " @ ", 0), 0u);
  ASSERT_EQ(LogEntries().size(), 2u);
  EXPECT_TRUE(program_copy::MatchesAroundAsctime(
      LogEntries()[0], "< >--- AutoReply\r\n127.0.0.1\r\nAutoReply # " + number + " @ ",
      "\r\nGone fishing\r\n"))
      << LogEntries()[0];
  // The display reports its free in other words than the received-note window does, so
  // FreedRecords would not count these two.
  EXPECT_EQ(program_copy::CountOccurrences(DebugLog(), " RC from FreeSubMem = 0\r\n"), 2);
}

TEST_F(NoteWindows, AutoReplyInformationFillsItsFieldsAndTheLog) {
  Start();
  const HWND display = ShowAutoReply(
      "Back at 3\xE1\n[Received by : ][Ann]\n[Jotnet Version : ][OS/2 1.12]\n"
      "[At Local Time : ][10:15:00]");
  EXPECT_EQ(Text(display, AUTOREPLY_TEXT), "Back at 3");
  EXPECT_EQ(Text(display, AUTOREPLY_NAME_GROUP), "Ann");
  EXPECT_EQ(Text(display, AUTOREPLY_TIME), "10:15:00");
  EXPECT_EQ(Text(display, AUTOREPLY_VERSION), "OS/2 1.12");
  ASSERT_EQ(LogEntries().size(), 1u);
  const std::string entry = LogEntries()[0];
  // The log lists the information lines in the order they came, the version before the time, and
  // puts the reply text after them although it arrived first.
  EXPECT_NE(entry.find("\r\nReceived by :  = Ann\r\nJotnet Version :  = OS/2 1.12\r\n"
                       "At Local Time :  = 10:15:00\r\nBack at 3\r\n"),
            std::string::npos)
      << entry;
}

TEST_F(NoteWindows, AutoReplyWithOnlyTheTimeKeepsTheVersionField) {
  Start();
  // The answer starts with the marker, so there is no reply text. The fields are filled one by
  // one: a missing version line leaves its default text in place while the time is still shown.
  const HWND display = ShowAutoReply("\xE1\n[At Local Time : ][07:00:01]");
  EXPECT_EQ(Text(display, AUTOREPLY_TIME), "07:00:01");
  EXPECT_EQ(Text(display, AUTOREPLY_VERSION), "Information not sent");
  EXPECT_EQ(Text(display, AUTOREPLY_TEXT), "");
}

TEST_F(NoteWindows, ClearAutoClosesOnlyTheDisplaysWithATimer) {
  Start({{SET_CLEAR_AUTO, "0"}});
  const HWND staying = ShowAutoReply("stays");
  // Changed between the two openings: a display goes by the value in force when it opens, so the
  // first one gets no timer from the new value.
  SetSettingValue(SET_CLEAR_AUTO, "1");
  const HWND closing = ShowAutoReply("closes");
  ASSERT_TRUE(PumpUntil([&] { return !WinIsWindow(0, closing); }));
  EXPECT_TRUE(WinIsWindow(0, staying));
}

TEST_F(NoteWindows, WindowThatCannotTakeItsRecordStillLogsIt) {
  Start();
  NoteRecord* record = MakeRecord("0003Bob0004Lost", 1, htonl(INADDR_LOOPBACK));
  // No window is involved: the record is wrapped with the parameters the message would have
  // carried and handed straight to the logging. The test keeps no claim on the record, and the
  // count below shows that it was freed exactly once.
  LogUnshownNote(ReceivedNote(SuiteTransport(), UM_NOTE_RECEIVED, MPFROMP(record), record->size));
  ASSERT_EQ(LogEntries().size(), 1u);
  EXPECT_NE(LogEntries()[0].find("\r\nLost\r\n"), std::string::npos);
  EXPECT_EQ(FreedRecords(), 1);
}

}  // namespace
