#include "windows/received_note.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/dos/doscalls.h"
#include "settings/debug_log.h"
#include "settings/note_log.h"
#include "transport/slots.h"
#include "transport/status.h"
#include "windows/note_texts.h"

namespace {

constexpr std::size_t LENGTH_FIELD = 4;
constexpr std::size_t HOST_CAPACITY = 512;

// The decimal value of the four-byte length field at offset (as atoi reads
// it), 0 when the field is not a number, negative or missing.
std::size_t LengthField(const std::string& message, std::size_t offset) {
  if (offset >= message.size()) {
    return 0;
  }
  const std::string field = message.substr(offset, LENGTH_FIELD);
  const int value = std::atoi(field.c_str());
  return value > 0 ? static_cast<std::size_t>(value) : 0;
}

}  // namespace

void SplitNoteMessage(const char* text, std::size_t room, std::string* name, std::string* note) {
  const std::string message = RecordText(text, room);
  const std::size_t nameLength = LengthField(message, 0);
  const std::size_t nameStart = std::min(LENGTH_FIELD, message.size());
  *name = message.substr(nameStart, std::min(nameLength, RECEIVED_NAME_LONGEST));
  // The note starts after the name as the sender counted it, even when the
  // shown name was cut.
  const std::size_t noteStart = LENGTH_FIELD + nameLength + LENGTH_FIELD;
  *note = noteStart < message.size() ? message.substr(noteStart) : std::string();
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
