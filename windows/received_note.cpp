#include "windows/received_note.h"

#include <algorithm>
#include <cstdio>

#include "platform/dos/doscalls.h"
#include "settings/debug_log.h"
#include "settings/note_log.h"
#include "transport/status.h"
#include "transport/transport.h"
#include "transport/wire.h"
#include "windows/note_texts.h"

namespace {

constexpr std::size_t HOST_CAPACITY = 512;

}  // namespace

void SplitNoteMessage(const char* text, std::size_t room, std::string* name, std::string* note) {
  const std::string message = RecordText(text, room);
  const NoteMessageReading reading = ReadNoteMessage(message);
  *name = reading.name;
  *note = reading.note;
}

ReceivedNote ComposeReceivedNote(const NoteRecord* record, std::size_t size) {
  ReceivedNote shown;
  SplitNoteMessage(record->text, NoteRecordTextRoom(size), &shown.name, &shown.note);

  char host[HOST_CAPACITY] = {};
  HostDisplayName(record->peerAddress, host, sizeof host);
  shown.host = host;

  char sequence[16];
  std::snprintf(sequence, sizeof sequence, "%u", static_cast<unsigned>(record->sequence));
  shown.title = std::string("Note # ") + sequence + " @ " + AsctimeNow();

  shown.logText = "<<<--- Received Jotnet !\r\n" + shown.name + "\r\n" + shown.host + "\r\n" +
                  shown.title + "\r\n" + shown.note + "\r\n";
  return shown;
}

ReceivedNote TakeReceivedNote(MPARAM mp1, MPARAM mp2) {
  const auto* record = static_cast<const NoteRecord*>(PVOIDFROMMP(mp1));
  if (record == nullptr) {
    return {};
  }
  // Read no further than both the record and the message say it reaches.
  const std::size_t size = std::min<std::size_t>(record->size, mp2);
  ReceivedNote shown = ComposeReceivedNote(record, size);
  LogNote(shown.logText.c_str());
  const APIRET rc = SubHeapFree(MessageHeap(), record->self, record->size);
  WriteDebugLineF("RC from DosSubFreeMem = %d", static_cast<int>(rc));
  return shown;
}
