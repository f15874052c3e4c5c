// The receive listener on loopback, spoken to by raw peers.
#include "transport/receive_listener.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "settings/settings.h"
#include "tests/e2e/program_copy.h"
#include "tests/transport/fake_resolver.h"
#include "tests/transport/transport_fixture.h"
#include "transport/answered_notes.h"
#include "transport/peer_rate.h"
#include "transport/status.h"
#include "transport/transport.h"
#include "transport/user_messages.h"

namespace {

class ReceiveListenerTest : public TransportTest {
 protected:
  std::vector<NoteRecord*> Notes() const { return PostSink::Records(UM_NOTE_RECEIVED); }
  bool NotesArrived(std::size_t count) const {
    return WaitUntil([&] { return Notes().size() >= count; });
  }
  // What the listener recorded of a note it handed over; the note no longer
  // counts to its peer's share of the heap afterwards.
  AnsweredNote Recorded(const NoteRecord* record) {
    AnsweredNote recorded;
    EXPECT_TRUE(transport_->Notes().Take(record, &recorded));
    return recorded;
  }
  // The answer to one note from a peer at source (0: 127.0.0.1).
  std::string Answer(const std::string& message, ULONG source = 0) const {
    RawPeer peer(port_, source);
    peer.Send(message);
    return peer.ReadToClose();
  }
};

// The note message of the protocol for a note of length bytes.
std::string NoteOfLength(std::size_t length) {
  return program_copy::NoteMessage("Bob", std::string(length, 'n'));
}

TEST_F(ReceiveListenerTest, AnswersAndHandsOverNumberedNotes) {
  StartTransport();
  for (const char* message : {"0003Bob0002Hi", "0003Ann0005Hello"}) {
    RawPeer peer(port_);
    peer.Send(message);
    EXPECT_EQ(peer.ReadToClose(), "OK\r\n");
  }
  ASSERT_TRUE(NotesArrived(2));
  std::vector<NoteRecord*> notes = Notes();
  EXPECT_EQ(RecordText(notes[0]), "0003Bob0002Hi");
  EXPECT_EQ(notes[0]->size, 13u + 32u);
  EXPECT_EQ(notes[0]->self, notes[0]);
  EXPECT_EQ(notes[0]->peerAddress, LoopbackAddress());
  EXPECT_EQ(notes[0]->sequence, 1u);
  EXPECT_EQ(NoteRecordText(notes[0])[13], '\0');
  EXPECT_EQ(RecordText(notes[1]), "0003Ann0005Hello");
  EXPECT_EQ(notes[1]->sequence, 2u);
}

// Two transports in one process keep apart: each listener answers on its
// own port and hands its note to its own window, numbered, kept and freed
// by its own transport.
TEST_F(ReceiveListenerTest, TwoTransportsInOneProcessEachRecordTheirOwnNotes) {
  StartTransport();
  constexpr HWND OTHER_MAIN_WINDOW = 400;
  TestTransport other;
  const ReservedPort otherPort;
  const auto otherNumber = static_cast<ULONG>(otherPort.Number());
  ASSERT_EQ(other->SockInit(otherNumber, OTHER_MAIN_WINDOW), NO_ERROR);
  ASSERT_TRUE(WaitUntil([&] { return HasStatus(OTHER_MAIN_WINDOW, ST_RECV_READY, otherNumber); }));
  const struct {
    int port;
    const char* message;
  } sent[] = {{port_, "0003Bob0002Hi"}, {otherPort.Number(), "0003Ann0005Hello"}};
  for (const auto& note : sent) {
    RawPeer peer(note.port);
    peer.Send(note.message);
    EXPECT_EQ(peer.ReadToClose(), "OK\r\n");
  }
  ASSERT_TRUE(NotesArrived(2));
  NoteRecord* mine = nullptr;
  NoteRecord* theirs = nullptr;
  for (const PostedMessage& posted : PostSink::Posted()) {
    if (posted.msg == UM_NOTE_RECEIVED) {
      (posted.hwnd == MAIN_WINDOW ? mine : theirs) =
          static_cast<NoteRecord*>(PVOIDFROMMP(posted.mp1));
    }
  }
  ASSERT_NE(mine, nullptr);
  ASSERT_NE(theirs, nullptr);
  EXPECT_EQ(RecordText(mine), "0003Bob0002Hi");
  EXPECT_EQ(RecordText(theirs), "0003Ann0005Hello");
  EXPECT_EQ(mine->sequence, 1u);
  EXPECT_EQ(theirs->sequence, 1u) << "each listener numbers its own notes";
  EXPECT_EQ(transport_->Notes().Held(), 1);
  EXPECT_EQ(other->Notes().Held(), 1);
  AnsweredNote recorded;
  EXPECT_FALSE(transport_->Notes().Take(theirs, &recorded)) << "not in this transport's ledger";
  EXPECT_NE(transport_->FreeBlock(theirs->self, theirs->size), NO_ERROR)
      << "not from this transport's heap";
  EXPECT_EQ(other->ReleaseReceivedRecord(theirs), NO_ERROR);
  EXPECT_EQ(other->Notes().Held(), 0);
  EXPECT_EQ(transport_->Notes().Held(), 1);
  EXPECT_EQ(transport_->ReleaseReceivedRecord(mine), NO_ERROR);
  PostSink::Reset();
}

TEST_F(ReceiveListenerTest, AnswersWithTheAutomaticReplyAsSetAtThatMoment) {
  StartTransport();
  SetSettingValue(SET_AUTO_REPLY, "Yes");
  SetSettingValue(SET_AUTO_TEXT, "Away");
  SetSettingValue(SET_AUTO_NAME, "Yes");
  SetSettingValue(SET_MY_NAME, "Ann");
  RawPeer peer(port_);
  peer.Send("0003Bob0002Hi");
  EXPECT_EQ(peer.ReadToClose(), "OK\r\nAway\xE1\n[Received by : ][Ann]\n");
  // A text as long as the Auto Reply page takes goes out whole.
  const std::string full = std::string(253, 'a') + "\r\n";
  SetSettingValue(SET_AUTO_TEXT, full);
  RawPeer next(port_);
  next.Send("0003Bob0002Hi");
  EXPECT_EQ(next.ReadToClose(), "OK\r\n" + full + "\xE1\n[Received by : ][Ann]\n");
}

TEST_F(ReceiveListenerTest, AnswersAMessageSentInPieces) {
  StartTransport();
  RawPeer peer(port_);
  peer.Send("0003Bo");
  peer.Send("b0002");
  peer.Send("Hi");
  EXPECT_EQ(peer.ReadToClose(), "OK\r\n");
  ASSERT_TRUE(NotesArrived(1));
  EXPECT_EQ(RecordText(Notes()[0]), "0003Bob0002Hi");
}

TEST_F(ReceiveListenerTest, ClosesASilentPeerUnansweredAndServesTheNext) {
  StartTransport();
  RawPeer silent(port_);
  RawPeer normal(port_);
  normal.Send("0003Bob0002Hi");
  EXPECT_EQ(silent.ReadToClose(), "");
  EXPECT_EQ(normal.ReadToClose(), "OK\r\n");
  ASSERT_TRUE(NotesArrived(1));
  EXPECT_EQ(Notes().size(), 1u);
  EXPECT_EQ(Notes()[0]->sequence, 1u);
}

TEST_F(ReceiveListenerTest, TakesWhatArrivedBeforeThePeerFellSilent) {
  StartTransport();
  RawPeer peer(port_);
  peer.Send("0003Bob0010Hi");
  EXPECT_EQ(peer.ReadToClose(), "OK\r\n");
  ASSERT_TRUE(NotesArrived(1));
  EXPECT_EQ(RecordText(Notes()[0]), "0003Bob0010Hi");
}

TEST_F(ReceiveListenerTest, EndsTheReadOfAPeerThatDripsBytes) {
  StartTransport();
  RawPeer dripping(port_);
  dripping.Send("0003Bob0099");
  int dripped = dripping.DripUntilAnswered('x');
  EXPECT_EQ(dripping.ReadToClose(), "OK\r\n");
  ASSERT_TRUE(NotesArrived(1));
  std::string text = RecordText(Notes()[0]);
  EXPECT_EQ(text.substr(0, 11), "0003Bob0099");
  EXPECT_LE(text.size(), 11u + static_cast<std::size_t>(dripped));
  RawPeer next(port_);
  next.Send("0003Bob0002Hi");
  EXPECT_EQ(next.ReadToClose(), "OK\r\n");
}

TEST_F(ReceiveListenerTest, AnswersAPeerThatClosesWithoutWriting) {
  StartTransport();
  RawPeer peer(port_);
  peer.CloseWriting();
  EXPECT_EQ(peer.ReadToClose(), "OK\r\n");
  ASSERT_TRUE(NotesArrived(1));
  EXPECT_EQ(Notes()[0]->size, 32u);
  EXPECT_EQ(RecordText(Notes()[0]), "");
}

TEST_F(ReceiveListenerTest, KeepsTheFirst3072BytesOfALongNote) {
  StartTransport();
  std::string message = "0003Bob4989" + std::string(4989, 'x');
  ASSERT_EQ(message.size(), 5000u);
  RawPeer peer(port_);
  peer.Send(message);
  EXPECT_EQ(peer.ReadToClose(), "OK\r\n");
  ASSERT_TRUE(NotesArrived(1));
  EXPECT_EQ(Notes()[0]->size, 3072u + 32u);
  EXPECT_EQ(RecordText(Notes()[0]), message.substr(0, 3072));
}

TEST_F(ReceiveListenerTest, DoesNotAnswerWhenTheNoteCannotBeHandedOver) {
  StartTransport();
  std::vector<void*> filler;
  while (void* block = SubHeapAlloc(transport_->MessageHeap(), 1024)) {
    filler.push_back(block);
  }
  {
    RawPeer peer(port_);
    peer.Send("0003Bob0002Hi");
    EXPECT_EQ(peer.ReadToClose(), "");
  }
  for (void* block : filler) {
    ASSERT_EQ(SubHeapFree(transport_->MessageHeap(), block, 1024), NO_ERROR);
  }
  RawPeer peer(port_);
  peer.Send("0003Bob0002Hi");
  EXPECT_EQ(peer.ReadToClose(), "OK\r\n");
  ASSERT_TRUE(NotesArrived(1));
  EXPECT_EQ(Notes().size(), 1u);
  EXPECT_EQ(Notes()[0]->sequence, 1u);
}

TEST_F(ReceiveListenerTest, FreesANoteItsWindowNoLongerTakes) {
  ASSERT_EQ(transport_->SockInit(static_cast<ULONG>(port_), GONE_WINDOW), NO_ERROR);
  std::unique_ptr<RawPeer> peer;
  ASSERT_TRUE(WaitUntil([&] {
    peer = std::make_unique<RawPeer>(port_);
    return peer->Connected();
  }));
  peer->Send("0003Bob0002Hi");
  EXPECT_EQ(peer->ReadToClose(), "OK\r\n");
  // The refused record went back to the heap before the connection closed.
  void* whole = SubHeapAlloc(transport_->MessageHeap(), MESSAGE_HEAP_SIZE);
  EXPECT_NE(whole, nullptr);
  SubHeapFree(transport_->MessageHeap(), whole, MESSAGE_HEAP_SIZE);
}

TEST_F(ReceiveListenerTest, ReportsAPortInUseAndStillSends) {
  SilentReceiver holder(port_);
  ASSERT_TRUE(holder.Listening());
  ASSERT_EQ(transport_->SockInit(static_cast<ULONG>(port_), MAIN_WINDOW), NO_ERROR);
  ASSERT_TRUE(WaitUntil([] { return HasStatus(MAIN_WINDOW, ST_BIND_FAILED); }));
  ASSERT_TRUE(WaitUntil([] { return HasStatus(MAIN_WINDOW, ST_SEND_READY); }));
  char text[64];
  StatusText(ST_BIND_FAILED, PostSink::Statuses(MAIN_WINDOW).back().second, text, sizeof text);
  EXPECT_STREQ(text, "Error Binding to Socket! - Can't continue...");
  EXPECT_FALSE(HasStatus(MAIN_WINDOW, ST_RECV_READY));
}

TEST_F(ReceiveListenerTest, ServesTheSamePortAgainAfterAStop) {
  StartTransport();
  {
    RawPeer peer(port_);
    peer.Send("0003Bob0002Hi");
    EXPECT_EQ(peer.ReadToClose(), "OK\r\n");
  }
  ASSERT_TRUE(NotesArrived(1));
  transport_->Stop();
  StartTransport();
  RawPeer peer(port_);
  peer.Send("0003Bob0002Hi");
  EXPECT_EQ(peer.ReadToClose(), "OK\r\n");
  ASSERT_TRUE(NotesArrived(2));
  EXPECT_EQ(Notes()[1]->sequence, 1u);
}

TEST_F(ReceiveListenerTest, AnswersASenderWhileSilentAndDrippingPeersHoldTheirConnections) {
  // Deadlines far beyond the test: only the stop ends these peers' reads.
  SetDeadline(&TransportDeadlines::listenerIdleMs, 600000);
  SetDeadline(&TransportDeadlines::listenerTotalMs, 600000);
  StartTransport();
  std::vector<std::unique_ptr<RawPeer>> silent;
  std::vector<std::unique_ptr<RawPeer>> dripping;
  for (int i = 0; i < 8; ++i) {
    silent.push_back(std::make_unique<RawPeer>(port_));
    dripping.push_back(std::make_unique<RawPeer>(port_));
    dripping.back()->Send("0003Bob0099");
  }
  std::atomic<bool> dripped{false};
  std::atomic<bool> stop{false};
  std::thread drip([&] {
    while (!stop.load()) {
      for (auto& peer : dripping) {
        peer->Send("x");
      }
      dripped.store(true);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  ASSERT_TRUE(WaitUntil([&] { return dripped.load(); }));
  EXPECT_EQ(Answer("0003Ann0005Hello"), "OK\r\n");
  for (int i = 0; i < 8; ++i) {
    EXPECT_TRUE(silent[i]->StillWaiting()) << i;
    EXPECT_TRUE(dripping[i]->StillWaiting()) << i;
  }
  stop.store(true);
  drip.join();
  ASSERT_TRUE(NotesArrived(1));
  EXPECT_EQ(RecordText(Notes()[0]), "0003Ann0005Hello");
}

TEST_F(ReceiveListenerTest, AnswersASenderBeside200IdleConnections) {
  SetDeadline(&TransportDeadlines::listenerIdleMs, 600000);
  SetDeadline(&TransportDeadlines::listenerTotalMs, 600000);
  StartTransport();
  std::vector<std::unique_ptr<RawPeer>> idle;
  for (int i = 0; i < 200; ++i) {
    idle.push_back(std::make_unique<RawPeer>(port_));
    ASSERT_TRUE(idle.back()->Connected()) << i;
  }
  EXPECT_EQ(Answer("0003Ann0005Hello"), "OK\r\n");
  EXPECT_EQ(std::count_if(idle.begin(), idle.end(),
                          [](const auto& peer) { return peer->StillWaiting(); }),
            200);
}

// The soft limit of open descriptors raised to at least wanted while it
// lives, as far as the hard limit lets it.
class DescriptorLimit {
 public:
  explicit DescriptorLimit(rlim_t wanted) {
    getrlimit(RLIMIT_NOFILE, &saved_);
    rlimit raised = saved_;
    raised.rlim_cur = std::max(saved_.rlim_cur, std::min(saved_.rlim_max, wanted));
    setrlimit(RLIMIT_NOFILE, &raised);
    reached_ = raised.rlim_cur >= wanted;
  }
  ~DescriptorLimit() { setrlimit(RLIMIT_NOFILE, &saved_); }
  DescriptorLimit(const DescriptorLimit&) = delete;
  DescriptorLimit& operator=(const DescriptorLimit&) = delete;
  bool Reached() const { return reached_; }

 private:
  rlimit saved_{};
  bool reached_ = false;
};

TEST_F(ReceiveListenerTest, AnswersASenderWhileSilentConnectionsChurnPastTheCap) {
  // Peers that connect and say nothing, three times as many as the
  // listener reads at once: each new one closes the one silent longest.
  // Those closed are closed here too as they are seen, as churning peers
  // would, so that both ends together stay within the descriptors given.
  constexpr std::size_t CHURNED = 12000;
  constexpr std::size_t SWEEP_EVERY = 500;
  DescriptorLimit limit(2 * LISTENER_CONNECTIONS_AT_ONCE + 2 * SWEEP_EVERY + 512);
  if (!limit.Reached()) {
    GTEST_SKIP() << "the hard limit of open descriptors is too low for the connections";
  }
  SetDeadline(&TransportDeadlines::listenerIdleMs, 600000);
  SetDeadline(&TransportDeadlines::listenerTotalMs, 600000);
  StartTransport();
  std::vector<std::unique_ptr<RawPeer>> peers(CHURNED);
  const auto sweep = [&] {
    for (auto& peer : peers) {
      if (peer && !peer->StillWaiting()) {
        peer.reset();
      }
    }
  };
  for (std::size_t index = 0; index < CHURNED; ++index) {
    peers[index] = std::make_unique<RawPeer>(port_);
    ASSERT_TRUE(peers[index]->Connected()) << index;
    if (index % SWEEP_EVERY == SWEEP_EVERY - 1) {
      sweep();
    }
  }
  EXPECT_EQ(Answer("0003Ann0005Hello", LoopbackHost(50)), "OK\r\n");
  // Every connection before the sender's was taken in before its note; the
  // sender's own took the place of one more.
  sweep();
  const auto kept = static_cast<std::ptrdiff_t>(LISTENER_CONNECTIONS_AT_ONCE - 1);
  const auto open = [](const auto& peer) { return peer != nullptr; };
  EXPECT_EQ(std::count_if(peers.begin(), peers.end() - kept, open), 0) << "the oldest made room";
  EXPECT_EQ(std::count_if(peers.end() - kept, peers.end(), open), kept) << "the newest are read";
  ASSERT_TRUE(NotesArrived(1));
  EXPECT_EQ(RecordText(Notes()[0]), "0003Ann0005Hello");
  // The listener closes first, so that the thousands of ends waiting out
  // their close are its own, on its port, and not on ports a later
  // listener may be given.
  transport_->Stop();
}

TEST_F(ReceiveListenerTest, NumbersNotesInTheOrderTheirReadsEnd) {
  SetDeadline(&TransportDeadlines::listenerIdleMs, 600000);
  StartTransport();
  RawPeer early(port_);
  early.Send("0003Ann0005He");
  EXPECT_EQ(Answer("0003Bob0002Hi"), "OK\r\n");
  early.Send("llo");
  EXPECT_EQ(early.ReadToClose(), "OK\r\n");
  ASSERT_TRUE(NotesArrived(2));
  EXPECT_EQ(RecordText(Notes()[0]), "0003Bob0002Hi");
  EXPECT_EQ(Notes()[0]->sequence, 1u);
  EXPECT_EQ(RecordText(Notes()[1]), "0003Ann0005Hello");
  EXPECT_EQ(Notes()[1]->sequence, 2u);
}

TEST_F(ReceiveListenerTest, LogsEachNoteBeforeItsAnswerAndKeepsWhatItLogged) {
  SetSettingValue(SET_LOG_JOTNET, "Yes");
  StartTransport();
  RawPeer peer(port_);
  peer.Send("0003Bob0005Hello");
  ASSERT_EQ(peer.ReadToClose(), "OK\r\n");
  // Read at the answer: the entry is in the file before the answer left.
  const auto entries = program_copy::NoteLogEntries(dir_.ReadFile("JOTNET2.LOG"));
  ASSERT_EQ(entries.size(), 1u);
  ASSERT_TRUE(NotesArrived(1));
  const AnsweredNote recorded = Recorded(Notes()[0]);
  EXPECT_EQ(recorded.host, "127.0.0.1");
  EXPECT_TRUE(program_copy::MatchesAroundAsctime(recorded.title, "Note # 1 @ ", ""))
      << recorded.title;
  EXPECT_EQ(entries[0].text,
            "<<<--- Received Jotnet !\r\nBob\r\n127.0.0.1\r\n" + recorded.title + "\r\nHello\r\n");
}

TEST_F(ReceiveListenerTest, AnswersNotesBeyondTheBoundOfNotesHeldIntoTheHistoryOnceLogged) {
  SetSettingValue(SET_DEBUG_LOG, "Yes");
  SetSettingValue(SET_LOG_JOTNET, "Yes");
  transport_->Notes().SetBound(4);  // Two for a peer alone.
  StartTransport();
  for (const char* message : {"0003Bob0001a", "0003Bob0001b", "0003Bob0001c", "0003Bob0001d"}) {
    EXPECT_EQ(Answer(message), "OK\r\n") << message;
  }
  // Read at the answers: every note is in the log, numbered in turn.
  const auto entries = program_copy::NoteLogEntries(dir_.ReadFile("JOTNET2.LOG"));
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_NE(entries[3].text.find("Note # 4 @ "), std::string::npos) << entries[3].text;
  EXPECT_NE(entries[3].text.find("\r\nd\r\n"), std::string::npos) << entries[3].text;
  // Two have windows; the main window was told once of the two without.
  ASSERT_TRUE(NotesArrived(2));
  const auto toldOfHistory = [] {
    const auto posted = PostSink::Posted();
    return std::count_if(posted.begin(), posted.end(), [](const PostedMessage& message) {
      return message.hwnd == MAIN_WINDOW && message.msg == UM_NOTES_IN_HISTORY;
    });
  };
  EXPECT_EQ(toldOfHistory(), 1);
  EXPECT_EQ(transport_->Notes().TakeInHistory(), 2u);
  EXPECT_EQ(Notes().size(), 2u);
  // Without the note log a note beyond the bound could be kept nowhere.
  SetSettingValue(SET_LOG_JOTNET, "No");
  EXPECT_EQ(Answer("0003Bob0001e"), "") << "closed unanswered";
  ASSERT_TRUE(WaitUntil([] { return HasStatus(MAIN_WINDOW, ST_NOTE_NO_ROOM, LoopbackAddress()); }));
  EXPECT_NE(dir_.ReadFile("JOTNET2.DBG")
                .find("Receive: note from 127.0.0.1 refused, no window for it and not in the note "
                      "log; not answered"),
            std::string::npos);
  // Its window closed: the next note has one again, and the refused one
  // took no number.
  Recorded(Notes()[0]);
  transport_->Notes().ReleaseHeld(LoopbackAddress());
  EXPECT_EQ(Answer("0003Bob0001f"), "OK\r\n");
  ASSERT_TRUE(NotesArrived(3));
  EXPECT_EQ(Notes()[2]->sequence, 5u);
  // A note counted after the main window took the count tells it again.
  SetSettingValue(SET_LOG_JOTNET, "Yes");
  EXPECT_EQ(Answer("0003Bob0001g"), "OK\r\n");
  ASSERT_TRUE(WaitUntil([&] { return toldOfHistory() == 2; }));
  EXPECT_EQ(transport_->Notes().TakeInHistory(), 1u);
}

TEST_F(ReceiveListenerTest, GivesNoWindowToAReadThatRanOutOfTimeInItsHeader) {
  SetSettingValue(SET_LOG_JOTNET, "Yes");
  SetDeadline(&TransportDeadlines::listenerIdleMs, 200);
  StartTransport();
  // Stalled within the header, then within the note: both answered and
  // logged, only the second shown.
  for (const char* stalled : {"0003Bo", "0003Bob0009Hi"}) {
    RawPeer peer(port_);
    peer.Send(stalled);
    EXPECT_EQ(peer.ReadToClose(), "OK\r\n") << stalled;
  }
  ASSERT_TRUE(NotesArrived(1));
  EXPECT_EQ(RecordText(Notes()[0]), "0003Bob0009Hi");
  EXPECT_EQ(Notes()[0]->sequence, 2u);
  EXPECT_EQ(transport_->Notes().TakeInHistory(), 1u);
  EXPECT_EQ(program_copy::NoteLogEntries(dir_.ReadFile("JOTNET2.LOG")).size(), 2u);
}

TEST_F(ReceiveListenerTest, AnswersANewPeerBesideEightPeersFloodingTheHeap) {
  StartTransport();
  // The records stay with the sink, as with a window thread that cannot
  // keep up: each flooding peer is answered until its share is full.
  for (int host = 2; host <= 9; ++host) {
    int answered = 0;
    while (Answer(NoteOfLength(3000), LoopbackHost(host)) == "OK\r\n") {
      ++answered;
    }
    EXPECT_GT(answered, 0) << host;
  }
  ASSERT_TRUE(WaitUntil([] { return HasStatus(MAIN_WINDOW, ST_NOTE_NO_ROOM); }));
  EXPECT_EQ(Answer(NoteOfLength(1500), LoopbackHost(10)), "OK\r\n");
  EXPECT_EQ(Answer(NoteOfLength(3000), LoopbackHost(2)), "");
}

// A flood from one address past its rate is closed unanswered and told to
// the main window once, naming the address, however long it goes on.
TEST_F(ReceiveListenerTest, TellsARunOfNotesRefusedForComingTooFastOnce) {
  StartTransport();
  const ULONG flooder = LoopbackHost(20);
  int refused = 0;
  for (int note = 0; note < 3 * static_cast<int>(PeerRate::BURST); ++note) {
    refused += Answer("0003Bob0002Hi", flooder).empty() ? 1 : 0;
  }
  EXPECT_GT(refused, 0);
  ASSERT_TRUE(WaitUntil([] { return HasStatus(MAIN_WINDOW, ST_NOTES_TOO_FAST); }));
  int told = 0;
  for (const auto& [code, value] : PostSink::Statuses(MAIN_WINDOW)) {
    if (code == ST_NOTES_TOO_FAST) {
      ++told;
      EXPECT_EQ(value, flooder);
    }
  }
  EXPECT_EQ(told, 1);
  EXPECT_EQ(Answer("0003Ann0002Hi", LoopbackHost(21)), "OK\r\n") << "another address is answered";
}

TEST_F(ReceiveListenerTest, ClosesEveryNoteUnansweredOnceAnsweringHasStopped) {
  StartTransport();
  transport_->StopAnswering();
  EXPECT_EQ(Answer("0003Bob0002Hi"), "");
  EXPECT_TRUE(Notes().empty());
  transport_->Stop();
  StartTransport();
  EXPECT_EQ(Answer("0003Bob0002Hi"), "OK\r\n") << "answering again after a new start";
}

TEST_F(ReceiveListenerTest, RecordsTheNoteUnderThePeersNameOnceItIsKnown) {
  SetSettingValue(SET_REVERSE_LOOKUP, "Yes");
  // The resolver answers at once; the wait for its thread is what a busy
  // machine stretches, so the answer may wait for the name far longer than
  // it takes. The wait ends when the name comes.
  SetDeadline(&TransportDeadlines::reverseLookupMs, 60000);
  SetDeadline(&TransportDeadlines::answerNameWaitMs, 60000);
  transport_->Lookups().SetResolver(fake_resolver::NamesEveryone);
  StartTransport();
  EXPECT_EQ(Answer("0003Bob0002Hi"), "OK\r\n");
  ASSERT_TRUE(NotesArrived(1));
  EXPECT_EQ(Recorded(Notes()[0]).host, fake_resolver::PEER_NAME);
}

TEST_F(ReceiveListenerTest, AnswersWithoutWaitingForTheNameAsLongAsAWindowWould) {
  SetSettingValue(SET_REVERSE_LOOKUP, "Yes");
  SetDeadline(&TransportDeadlines::reverseLookupMs, 600000);
  fake_resolver::Hanging resolver(transport_->Lookups());
  StartTransport();
  EXPECT_EQ(Answer("0003Bob0002Hi"), "OK\r\n");
  ASSERT_TRUE(NotesArrived(1));
  EXPECT_EQ(Recorded(Notes()[0]).host, "127.0.0.1");
}

TEST_F(ReceiveListenerTest, AnswersUnderTheDottedAddressWhenTheResolverHangs) {
  SetSettingValue(SET_REVERSE_LOOKUP, "Yes");
  SetDeadline(&TransportDeadlines::reverseLookupMs, 200);
  fake_resolver::Hanging resolver(transport_->Lookups());
  StartTransport();
  EXPECT_EQ(Answer("0003Bob0002Hi"), "OK\r\n");
  EXPECT_EQ(Answer("0003Bob0003Hi2"), "OK\r\n");
  ASSERT_TRUE(NotesArrived(2));
  EXPECT_EQ(Recorded(Notes()[0]).host, "127.0.0.1");
  EXPECT_EQ(Recorded(Notes()[1]).host, "127.0.0.1");
  EXPECT_EQ(fake_resolver::Hanging::Waiters(), 1) << "one lookup for the address, not one a note";
}

}  // namespace
