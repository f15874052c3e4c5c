/*
 * Turns a received note into the texts its window shows, logging it on the way unless that was
 * done when it was answered. Host and title come from the recorded answer or are worked out here,
 * and both paths meet in ComposeReceivedNoteTexts. The message splitter stands apart and keeps no
 * state.
 */
#include "windows/received_note.h"

#include <algorithm>
#include <string>

#include "settings/note_log.h"
#include "transport/status.h"
#include "transport/transport_object.h"
#include "transport/wire.h"
#include "windows/note_texts.h"

namespace {

constexpr std::size_t HOST_CAPACITY = 512;

// A note is answered and logged without waiting long for its peer's name;
// a name found since is what its window shows.
std::string NameFoundSinceTheAnswer(ReverseLookups& lookups, ULONG peer,
                                    const std::string& recorded) {
  char dotted[16];
  FormatDottedAddress(peer, dotted, sizeof dotted);
  // Anything but the bare address is a name found in time for the answer, so it stands without
  // another lookup.
  if (recorded != dotted) {
    return recorded;
  }
  char host[HOST_CAPACITY] = {};
  HostDisplayName(lookups, peer, host, sizeof host);
  return host;
}

}  // namespace

void SplitNoteMessage(const char* text, std::size_t room, std::string* name, std::string* note) {
  const std::string message = RecordText(text, room);
  const NoteMessageReading reading = ReadNoteMessage(message);
  *name = reading.name;
  *note = reading.note;
}

ShownNote ReadReceivedNote(ReceivedNote note) {
  ShownNote shown;
  // An empty note gives blank texts and address 0, and nothing is logged.
  if (note.Empty()) {
    return shown;
  }
  const std::string message = note.Text();
  ReverseLookups& lookups = note.Owner().Lookups();
  shown.answered = note.Answered().has_value();
  shown.peerAddress = note.PeerAddress();
  AnsweredNote answered;
  if (shown.answered) {
    answered = *note.Answered();
  } else {
    char host[HOST_CAPACITY] = {};
    HostDisplayName(lookups, note.PeerAddress(), host, sizeof host);
    answered.host = host;
    answered.title = ReceivedNoteTitle(note.Sequence(), AsctimeNow());
  }
  shown.texts = ComposeReceivedNoteTexts(message, answered.host, answered.title);
  if (shown.answered) {
    // Replaced only after composing, so the texts are composed with the host recorded at the
    // answer.
    shown.texts.host = NameFoundSinceTheAnswer(lookups, note.PeerAddress(), answered.host);
  } else {
    LogNote(shown.texts.logText.c_str());
  }
  return shown;
}
