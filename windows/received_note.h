// What a received note shows and logs, worked out from its ReceivedNote.
#pragma once

#include <cstddef>
#include <string>

#include "platform/types.h"
#include "transport/received_note.h"
#include "transport/received_note_text.h"

// The texts shown, and whether the listener answered (and so already
// logged) the note: such a note counts against its peer's share of the
// notes held until its window closes.
struct ShownNote {
  ReceivedNoteTexts texts;
  bool answered = false;
  ULONG peerAddress = 0;
};

// The sender's name and the note of a record's text (room bytes, as the
// record says and never more than the message carried), as
// ReadNoteMessage reads the note message; the text ends at its first zero.
void SplitNoteMessage(const char* text, std::size_t room, std::string* name, std::string* note);

// What note shows. A note the listener answered is shown with the host and
// title it was logged with; any other is composed now, with the host as
// HostDisplayName knows it, and logged. The note goes back to its transport
// when this returns (its hold stays with it unless taken before).
ShownNote ReadReceivedNote(ReceivedNote note);
