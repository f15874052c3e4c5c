// Send workers delivering notes over loopback, to this copy's own listener
// or to peers that misbehave.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/settings.h"
#include "tests/transport/transport_fixture.h"
#include "transport/send_queue.h"
#include "transport/status.h"
#include "transport/transport.h"
#include "transport/user_messages.h"

namespace {

// Sends requests through a real worker and checks both what reaches the receiver and what is
// posted back. A worker reports being queued, connected and sent or failed to the request window,
// and hands automatic replies to the main window as records. Tests that need full delivery start
// the listener as well; those with a scripted, silent or absent receiver start the worker alone.
// Finished marks the point after which the worker's statuses for a request can be checked.
class SendWorkerTest : public TransportTest {
 protected:
  USHORT Queue(const char* recipients, const char* note) {
    return QueueNote(*transport_, REQUEST_WINDOW, static_cast<ULONG>(port_), recipients, note);
  }
  // True once count requests of the request window are done with: the
  // worker posts ST_CLEAR to it when it goes back to waiting, after every
  // status and record of the request.
  static bool Finished(std::size_t count) {
    // The count runs from the last PostSink::Reset, not from the last request, so a second request
    // in one test is awaited with Finished(2).
    return WaitUntil([&] {
      std::size_t finished = 0;
      for (const auto& status : PostSink::Statuses(REQUEST_WINDOW)) {
        finished += status.first == ST_CLEAR;
      }
      return finished >= count;
    });
  }
  static std::vector<ULONG> Codes(HWND hwnd) {
    std::vector<ULONG> codes;
    for (const auto& status : PostSink::Statuses(hwnd)) {
      codes.push_back(status.first);
    }
    return codes;
  }
};

TEST_F(SendWorkerTest, DeliversANoteAndReportsEachStep) {
  StartTransport();
  ASSERT_EQ(Queue("127.0.0.1", "Hi"), 0);
  ASSERT_TRUE(Finished(1));
  // The note record comes from the listener, not the worker, so the worker's ST_CLEAR doesn't
  // prove it has been posted; it needs its own wait.
  ASSERT_TRUE(WaitUntil([] { return PostSink::Records(UM_NOTE_RECEIVED).size() == 1; }));
  // Each field follows its length in four digits: 4 + 3 + 4 + 2 = 13 bytes, the count ST_SENT
  // reports below.
  EXPECT_EQ(RecordText(PostSink::Records(UM_NOTE_RECEIVED)[0]), "0003Bob0002Hi");
  std::vector<ULONG> expected = {ST_QUEUED, ST_CONNECTED, ST_SENT};
  std::vector<ULONG> codes = Codes(REQUEST_WINDOW);
  // Only the first three codes are compared, as ST_CLEAR follows them. Taking the smaller size
  // keeps a short list from being padded with zeros.
  codes.resize(std::min(codes.size(), expected.size()));
  EXPECT_EQ(codes, expected);
  EXPECT_TRUE(HasStatus(REQUEST_WINDOW, ST_CONNECTED, LoopbackAddress()));
  EXPECT_TRUE(HasStatus(REQUEST_WINDOW, ST_SENT, 13));
  EXPECT_TRUE(HasStatus(MAIN_WINDOW, ST_SENT, 13));
  EXPECT_TRUE(HasStatus(MAIN_WINDOW, ST_QUEUED, static_cast<ULONG>(port_)));
  EXPECT_TRUE(PostSink::Records(UM_AUTOREPLY_RECEIVED).empty());
  EXPECT_TRUE(HasStatus(REQUEST_WINDOW, ST_CLEAR, 0));
}

TEST_F(SendWorkerTest, HandsBackNumberedAutomaticReplies) {
  SetSettingValue(SET_AUTO_REPLY, "Yes");
  SetSettingValue(SET_AUTO_TEXT, "Away");
  SetSettingValue(SET_AUTO_NAME, "Yes");
  StartTransport();
  // Two recipients make two requests and so two replies, numbered 1 and 2 in the order they came
  // back.
  ASSERT_EQ(Queue("127.0.0.1;127.0.0.1", "Hi"), 0);
  ASSERT_TRUE(Finished(2));
  std::vector<NoteRecord*> replies = PostSink::Records(UM_AUTOREPLY_RECEIVED);
  ASSERT_EQ(replies.size(), 2u);
  const std::string body = "Away\xE1\n[Received by : ][Bob]\n";
  for (ULONG index = 0; index < 2; ++index) {
    EXPECT_EQ(RecordText(replies[index]), body);
    // The record is larger than its text: the body is 28 bytes and the size 60, so size can't be
    // taken for the length of the text.
    EXPECT_EQ(replies[index]->size, 4 + body.size() + 28);
    EXPECT_EQ(replies[index]->sequence, index + 1);
    EXPECT_EQ(replies[index]->peerAddress, LoopbackAddress());
  }
  for (const PostedMessage& posted : PostSink::Posted()) {
    if (posted.msg == UM_AUTOREPLY_RECEIVED) {
      // The request came from the request window, yet its replies go to the main window.
      EXPECT_EQ(posted.hwnd, MAIN_WINDOW);
    }
  }
}

TEST_F(SendWorkerTest, DeliversNotesQueuedToABusyWorkerInOrder) {
  StartTransport();
  // Holding the listener keeps the only worker busy on the first note
  // while the other two wait in its queue.
  RawPeer holder(port_);
  for (const char* note : {"one", "two", "three"}) {
    ASSERT_EQ(Queue("127.0.0.1", note), 0);
  }
  ASSERT_TRUE(Finished(3));
  ASSERT_TRUE(WaitUntil([] { return PostSink::Records(UM_NOTE_RECEIVED).size() == 3; }));
  std::vector<NoteRecord*> notes = PostSink::Records(UM_NOTE_RECEIVED);
  EXPECT_EQ(RecordText(notes[0]), "0003Bob0003one");
  EXPECT_EQ(RecordText(notes[1]), "0003Bob0003two");
  EXPECT_EQ(RecordText(notes[2]), "0003Bob0005three");
}

TEST_F(SendWorkerTest, ReadsTheAnswerUntilTheReceiverCloses) {
  // The first four bytes are the answer proper and must begin with "OK" in capitals; what follows
  // them is the reply. So "OKxy" is sent with no reply, and "O" then "K\r\n" are joined before
  // they are judged. Closing without an answer counts as not sent.
  struct Case {
    std::vector<std::string> answer;
    ULONG status;
    std::string reply;
  } cases[] = {
      {{"OK\r\n"}, ST_SENT, ""},
      {{"OK"}, ST_SENT, ""},
      {{"OKxy"}, ST_SENT, ""},
      {{"O", "K\r\n"}, ST_SENT, ""},
      {{"OK\r\n", "Away"}, ST_SENT, "Away"},
      {{"ok\r\n"}, ST_NOT_SENT, ""},
      {{}, ST_NOT_SENT, ""},
  };
  StartWorkerOnly();
  for (const Case& c : cases) {
    // Finished(1) would be true at once if the ST_CLEAR of the case before were still counted.
    PostSink::Reset();
    ScriptedReceiver receiver(c.answer);
    ASSERT_TRUE(receiver.Listening());
    const int port = receiver.Port();
    ASSERT_EQ(QueueNote(*transport_, REQUEST_WINDOW, static_cast<ULONG>(port), "127.0.0.1", "Hi"),
              0);
    ASSERT_TRUE(Finished(1));
    EXPECT_EQ(receiver.Received(), "0003Bob0002Hi");
    EXPECT_TRUE(HasStatus(REQUEST_WINDOW, c.status)) << c.answer.size();
    std::vector<NoteRecord*> replies = PostSink::Records(UM_AUTOREPLY_RECEIVED);
    ASSERT_EQ(replies.size(), c.reply.empty() ? 0u : 1u);
    if (!replies.empty()) {
      EXPECT_EQ(RecordText(replies[0]), c.reply);
      // The block goes back with the size it was made with. Its pointer stays in the sink's list
      // until the next Reset, so the records must not be read again before that.
      SubHeapFree(transport_->MessageHeap(), replies[0]->self, replies[0]->size);
    }
  }
  PostSink::Reset();
}

TEST_F(SendWorkerTest, ReportsNobodyListening) {
  StartWorkerOnly();
  ASSERT_EQ(Queue("127.0.0.1", "Hi"), 0);
  ASSERT_TRUE(Finished(1));
  ASSERT_TRUE(HasStatus(REQUEST_WINDOW, ST_CONNECT_FAILED, LoopbackAddress()));
  char text[64];
  StatusText(ST_CONNECT_FAILED, LoopbackAddress(), text, sizeof text);
  EXPECT_STREQ(text, "Can not connect to HOST [127.0.0.1]");
}

TEST_F(SendWorkerTest, GivesUpOnARecipientThatNeverAnswers) {
  // The silent receiver takes the test's own port, which is free because only the worker is
  // started.
  SilentReceiver silent(port_);
  ASSERT_TRUE(silent.Listening());
  StartWorkerOnly();
  ASSERT_EQ(Queue("127.0.0.1", "Hi"), 0);
  ASSERT_TRUE(Finished(1));
  EXPECT_TRUE(HasStatus(REQUEST_WINDOW, ST_CONNECTED, LoopbackAddress()));
  EXPECT_TRUE(HasStatus(REQUEST_WINDOW, ST_NOT_SENT, LoopbackAddress()));
}

TEST_F(SendWorkerTest, ReportsAnUnresolvableRecipientWithTheAllOnesAddress) {
  StartWorkerOnly();
  // Two blanks are not an empty entry, so the request is queued; the worker finds no name in them
  // and reports that the host was not found.
  ASSERT_EQ(Queue("  ", "Hi"), 0);
  ASSERT_TRUE(Finished(1));
  ASSERT_TRUE(HasStatus(REQUEST_WINDOW, ST_HOST_NOT_FOUND, 0xFFFFFFFF));
  char text[64];
  StatusText(ST_HOST_NOT_FOUND, 0xFFFFFFFF, text, sizeof text);
  EXPECT_STREQ(text, "HOST was not found [255.255.255.255]");
}

// The all-ones address is an address: a reply to a sender that could not
// be resolved is tried, and fails to connect, rather than being looked up
// as a name.
TEST_F(SendWorkerTest, TriesTheAllOnesAddressAndCannotConnect) {
  StartWorkerOnly();
  ASSERT_EQ(Queue("255.255.255.255", "Hi"), 0);
  ASSERT_TRUE(Finished(1));
  EXPECT_TRUE(HasStatus(REQUEST_WINDOW, ST_CONNECT_FAILED, 0xFFFFFFFF));
  EXPECT_FALSE(HasStatus(REQUEST_WINDOW, ST_HOST_NOT_FOUND));
  char text[64];
  StatusText(ST_CONNECT_FAILED, 0xFFFFFFFF, text, sizeof text);
  EXPECT_STREQ(text, "Can not connect to HOST [255.255.255.255]");
}

TEST_F(SendWorkerTest, RefusesRequestsItCannotCarryOut) {
  StartTransport();
  // Fewer than three separators: never acted on.
  std::string twoSeparators = std::to_string(port_) +
                              "\xFF"
                              "127.0.0.1\xFF"
                              "Bob";
  // SendToThread queues the text as it stands, so the worker gets texts that ComposeRequestText
  // would not have made.
  ASSERT_EQ(
      SendToThread(*transport_, port_, REQUEST_WINDOW, twoSeparators.size(), twoSeparators.c_str()),
      0);
  ASSERT_TRUE(Finished(1));
  EXPECT_TRUE(HasStatus(REQUEST_WINDOW, ST_NOT_SENT));
  // A note message that would not fit its 4095 bytes: refused, not cut.
  std::string tooLong =
      "1\xFF\xFF"
      "Bob\xFF" +
      std::string(4097 - 7, 'x');
  ASSERT_EQ(SendToThread(*transport_, port_, REQUEST_WINDOW, tooLong.size(), tooLong.c_str()), 0);
  ASSERT_TRUE(Finished(2));
  EXPECT_TRUE(HasStatus(REQUEST_WINDOW, ST_SEND_FAILED));
  EXPECT_FALSE(HasStatus(REQUEST_WINDOW, ST_CONNECTED));
  EXPECT_TRUE(PostSink::Records(UM_NOTE_RECEIVED).empty());
}

}  // namespace
