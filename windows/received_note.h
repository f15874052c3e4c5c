// What a received note shows and logs, worked out from its NoteRecord.
#pragma once

#include <cstddef>
#include <string>

#include "transport/note_record.h"

struct ReceivedNote {
  std::string name;
  std::string host;
  std::string title;
  std::string note;
  std::string logText;
};

// The sender's name and the note of a record's text (room bytes, as the
// record says and never more than the message carried), as
// ReadNoteMessage reads the note message; the text ends at its first zero.
void SplitNoteMessage(const char* text, std::size_t room, std::string* name, std::string* note);

// Composes everything the window shows and the note-log entry.
ReceivedNote ComposeReceivedNote(const NoteRecord* record, std::size_t size);

// Writes the note-log entry of record, then gives the record back to the
// MessageHeap with its debug line. The record must not be used afterwards.
ReceivedNote TakeReceivedNote(MPARAM record, MPARAM size);
