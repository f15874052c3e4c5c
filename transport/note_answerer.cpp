// Answering the notes whose read has ended: admitted, logged, answered and
// handed over, in the order their reads ended.
#include "transport/note_answerer.h"

#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/dos/doscalls.h"
#include "settings/debug_log.h"
#include "settings/note_log.h"
#include "settings/settings.h"
#include "transport/answered_notes.h"
#include "transport/note_record.h"
#include "transport/received_note_text.h"
#include "transport/reverse_lookup.h"
#include "transport/transport.h"
#include "transport/transport_object.h"
#include "transport/user_messages.h"
#include "transport/wire.h"

namespace {

// A flood of refused notes writes one status line per this many
// milliseconds, so that the window thread is not buried in them; the debug
// log has a line for each.
constexpr long long REFUSAL_STATUS_GAP_MS = 100;

long long NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

AnswerSettings CurrentAnswerSettings() {
  AnswerSettings settings;
  settings.autoReply = SettingIsOn(SET_AUTO_REPLY);
  if (settings.autoReply) {
    settings.autoText = SettingValue(SET_AUTO_TEXT);
    settings.autoName = SettingIsOn(SET_AUTO_NAME);
    settings.autoVersion = SettingIsOn(SET_AUTO_VERSION);
    settings.autoTime = SettingIsOn(SET_AUTO_TIME);
    settings.myName = SettingValue(SET_MY_NAME);
    settings.versionText = VersionTextValue();
    DATETIME now;
    DosGetDateTime(&now);
    settings.hour = now.hours;
    settings.minute = now.minutes;
    settings.second = now.seconds;
  }
  return settings;
}

// The host text a note is recorded under: the peer's name when the reverse
// lookup is on and has found one by now, else the dotted address.
std::string RecordedHost(ReverseLookups& lookups, ULONG peer) {
  std::string name;
  if (SettingIsOn(SET_REVERSE_LOOKUP) && lookups.Known(peer, &name) == HostNameState::Named) {
    return name;
  }
  char dotted[16];
  FormatDottedAddress(peer, dotted, sizeof dotted);
  return dotted;
}

// One send on the non-blocking socket; an answer fits the empty send buffer
// of a new connection, and a failure only costs the peer its answer.
void SendAnswer(int socket, const std::string& answer) {
  ssize_t sent;
  do {
    sent = send(socket, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  } while (sent < 0 && errno == EINTR);
}

NoteRecord* FillRecord(void* block, ULONG size, const FinishedRead& read, ULONG sequence) {
  auto* record = static_cast<NoteRecord*>(block);
  record->self = record;
  record->size = size;
  record->peerAddress = read.peerAddress;
  record->sequence = sequence;
  char* text = NoteRecordText(record);
  std::memcpy(text, read.bytes.data(), static_cast<std::size_t>(read.count));
  text[read.count] = '\0';
  return record;
}

}  // namespace

NoteAnswerer::Then NoteAnswerer::Handle(const FinishedRead& read) {
  WriteDebugLineF("Address = %x", static_cast<unsigned>(read.peerAddress));
  WriteDebugLineF("Receive Len=%d", static_cast<int>(read.count));
  if (read.count < 0) {
    return Then::Close;
  }
  WriteDebugLine(read.bytes.c_str());
  if (AnswerAdmitted(read) && read.mayHaveMore) {
    shutdown(read.socket, SHUT_WR);
    return Then::Drain;
  }
  return Then::Close;
}

// Answers the note if it may be, with everything that goes with the answer;
// false when it was closed unanswered.
bool NoteAnswerer::AnswerAdmitted(const FinishedRead& read) {
  // The transport's StopAnswering waits for an answer under way, and none
  // is sent after it returns.
  bool answered = false;
  if (!transport_.AnswerUnlessStopped([&] { answered = AnswerWhileOpen(read); })) {
    WriteDebugLine("Receive: answering has stopped, not answered");
  }
  return answered;
}

// AnswerAdmitted while answering is open.
bool NoteAnswerer::AnswerWhileOpen(const FinishedRead& read) {
  if (!WithinRate(read.peerAddress)) {
    return false;
  }
  const ULONG size = static_cast<ULONG>(read.count) + RECEIVED_NOTE_EXTRA;
  void* block = WindowPlace(read, size);
  const ULONG sequence = sequence_;
  const AnsweredNote answered{RecordedHost(transport_.Lookups(), read.peerAddress),
                              ReceivedNoteTitle(sequence, AsctimeNow())};
  const std::string logText =
      ReceivedNoteLogText(std::string_view(read.bytes.data(), static_cast<std::size_t>(read.count)),
                          answered.host, answered.title);
  if (block == nullptr) {
    // Without a window the note log is the only place the note is kept.
    if (!LogNote(logText.c_str())) {
      Refuse(read, ST_NOTE_NO_ROOM, "no window for it and not in the note log");
      return false;
    }
  } else if (LogAnsweredNote(logText.c_str()) == NoteLogged::Lost) {
    // Its window would hold it, but its entry could neither be written nor
    // kept until the log takes it: answered, it would be lost with the
    // window.
    GiveBack(read, block, size);
    Refuse(read, ST_NOTE_NO_ROOM, "not in the note log and no room to keep its entry");
    return false;
  }
  ++sequence_;
  if (block == nullptr) {
    SendAnswer(read.socket, ComposeAnswer(CurrentAnswerSettings()));
    transport_.CountNoteInHistory(target_.mainWindow);
    return true;
  }
  NoteRecord* record = FillRecord(block, size, read, sequence);
  transport_.Notes().Keep(record, answered);
  SendAnswer(read.socket, ComposeAnswer(CurrentAnswerSettings()));
  if (!transport_.TryPostNoteRecord(target_.mainWindow, UM_NOTE_RECEIVED, record)) {
    WriteDebugLineF("Post of record %u to window %u refused, record freed",
                    static_cast<unsigned>(record->sequence),
                    static_cast<unsigned>(target_.mainWindow));
    transport_.ReleaseReceivedRecord(record);
  }
  return true;
}

// Gives the place WindowPlace found for a note back, unused.
void NoteAnswerer::GiveBack(const FinishedRead& read, void* block, ULONG size) {
  SubHeapFree(transport_.MessageHeap(), block, size);
  transport_.Notes().Withdraw(read.peerAddress, size);
}

// Whether peer's note is within its rate; the first note past it in a run
// of refusals is named in the debug log and told to the main window, the
// rest of the run is not.
bool NoteAnswerer::WithinRate(ULONG peer) {
  const PeerRate::Verdict verdict = rate_.Take(peer, std::chrono::steady_clock::now());
  if (verdict == PeerRate::Verdict::FirstRefused) {
    char dotted[16];
    FormatDottedAddress(peer, dotted, sizeof dotted);
    WriteDebugLineF(
        "Receive: notes from %s come faster than %d a second; not answered until they slow down",
        dotted, static_cast<int>(PeerRate::NOTES_PER_SECOND));
    UserStatus(target_, ST_NOTES_TOO_FAST, peer);
  }
  return verdict == PeerRate::Verdict::Passes;
}

// The record of a note that gets a window of its own, or nullptr when it
// gets none: the bound of note windows (or the peer's share of it, or of
// the heap) is reached, the heap has no room, or the read ran out of time
// before its header was whole, which no well-behaved peer does, so that
// connections that stall cannot take windows from those that do not.
void* NoteAnswerer::WindowPlace(const FinishedRead& read, ULONG size) {
  if (read.timedOut && !NoteHeaderComplete(read.bytes)) {
    return nullptr;
  }
  if (transport_.Notes().Admit(read.peerAddress, size) != Admission::Admitted) {
    return nullptr;
  }
  void* block = SubHeapAlloc(transport_.MessageHeap(), size);
  if (block == nullptr) {
    transport_.Notes().Withdraw(read.peerAddress, size);
  }
  return block;
}

void NoteAnswerer::Refuse(const FinishedRead& read, ULONG code, const char* reason) {
  char dotted[16];
  FormatDottedAddress(read.peerAddress, dotted, sizeof dotted);
  WriteDebugLineF("Receive: note from %s refused, %s; not answered", dotted, reason);
  const long long now = NowMs();
  if (now - lastRefusalStatus_ >= REFUSAL_STATUS_GAP_MS) {
    lastRefusalStatus_ = now;
    UserStatus(target_, code, read.peerAddress);
  }
}
