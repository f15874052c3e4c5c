// What a received note shows and logs, worked out from its NoteRecord.
#pragma once

#include <cstddef>
#include <string>

#include "transport/note_record.h"

// The sender's name as the name buffer holds it, at most this many bytes.
constexpr std::size_t RECEIVED_NAME_LONGEST = 511;

struct ReceivedNote {
  std::string name;
  std::string host;
  std::string title;
  std::string note;
  std::string logText;
};

// Splits the note message "%04d<name>%04d<note>" of record (size bytes, as
// the record says and never more than the message carried): the first
// length field gives the name, the note runs from after the second length
// field to the end. A length field that is not a number or is negative
// counts as 0; a name longer than the name buffer is cut; nothing is read
// past the record's text.
void SplitNoteMessage(const char* text, std::size_t room, std::string* name, std::string* note);

// Composes everything the window shows and the note-log entry.
ReceivedNote ComposeReceivedNote(const NoteRecord* record, std::size_t size);

// Writes the note-log entry of record, then gives the record back to the
// MessageHeap with its debug line. The record must not be used afterwards.
ReceivedNote TakeReceivedNote(MPARAM record, MPARAM size);
