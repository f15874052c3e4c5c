#include "windows/received_note.h"

#include <algorithm>
#include <string>

#include "platform/dos/doscalls.h"
#include "settings/debug_log.h"
#include "settings/note_log.h"
#include "transport/answered_notes.h"
#include "transport/status.h"
#include "transport/transport.h"
#include "transport/transport_object.h"
#include "transport/wire.h"
#include "windows/note_texts.h"

namespace {

constexpr std::size_t HOST_CAPACITY = 512;

// A note is answered and logged without waiting long for its peer's name;
// a name found since is what its window shows.
std::string NameFoundSinceTheAnswer(ULONG peer, const std::string& recorded) {
  char dotted[16];
  FormatDottedAddress(peer, dotted, sizeof dotted);
  if (recorded != dotted) {
    return recorded;
  }
  char host[HOST_CAPACITY] = {};
  HostDisplayName(peer, host, sizeof host);
  return host;
}

}  // namespace

void SplitNoteMessage(const char* text, std::size_t room, std::string* name, std::string* note) {
  const std::string message = RecordText(text, room);
  const NoteMessageReading reading = ReadNoteMessage(message);
  *name = reading.name;
  *note = reading.note;
}

ReceivedNote TakeReceivedNote(MPARAM mp1, MPARAM mp2) {
  ReceivedNote shown;
  const auto* record = static_cast<const NoteRecord*>(PVOIDFROMMP(mp1));
  if (record == nullptr) {
    return shown;
  }
  // Read no further than both the record and the message say it reaches.
  const std::size_t size = std::min<std::size_t>(record->size, mp2);
  const std::string message = RecordText(record->text, NoteRecordTextRoom(size));
  // The record goes back to the transport that made it.
  Transport& transport = ProgramTransport();
  AnsweredNote answered;
  shown.answered = transport.Notes().Take(record, &answered);
  shown.peerAddress = record->peerAddress;
  if (!shown.answered) {
    char host[HOST_CAPACITY] = {};
    HostDisplayName(record->peerAddress, host, sizeof host);
    answered.host = host;
    answered.title = ReceivedNoteTitle(record->sequence, AsctimeNow());
  }
  shown.texts = ComposeReceivedNoteTexts(message, answered.host, answered.title);
  if (shown.answered) {
    shown.texts.host = NameFoundSinceTheAnswer(record->peerAddress, answered.host);
  }
  if (!shown.answered) {
    LogNote(shown.texts.logText.c_str());
  }
  const APIRET rc = SubHeapFree(transport.MessageHeap(), record->self, record->size);
  WriteDebugLineF("RC from DosSubFreeMem = %d", static_cast<int>(rc));
  return shown;
}
