// The notes a listener has answered, from the answer until a window shows
// them, and the two limits a note must pass for a window of its own: the
// bound on received notes held open at once (in flight to a window, or
// shown in one), and each peer address's share of the MessageHeap. A note
// past them is answered without a window and waits in the note history.
#pragma once

#include <cstddef>
#include <string>

#include "platform/dos/doscalls.h"
#include "platform/types.h"
#include "transport/note_record.h"
#include "transport/transport.h"

// How many received notes may be held at once (one peer alone: half of
// them); the notes past it are answered without a window. Beyond it a
// person could not read them anyway, while every window costs memory and
// its creation holds the window thread. 256 windows take some 115 MB
// offscreen, which keeps the program under 150 MB in all, and are made in
// about a second.
constexpr int NOTES_HELD_BOUND = 256;

// Of the MessageHeap, received notes may take this many bytes in all; the
// rest stays for send requests, quoted notes and automatic replies.
constexpr std::size_t RECEIVED_NOTE_BUDGET = MESSAGE_HEAP_SIZE / 4 * 3;

enum class Admission { Admitted, TooManyNotesHeld, NoHeapShare };

// Reserves room for one note of size bytes from peer (IPv4, network byte
// order): one of the notes held, and size bytes of the budget. Each limit
// is split in even shares among the peers holding anything and one more; a
// peer that holds some keeps to its share and leaves one share free, so
// that one peer's flood (or several) never keeps another peer's note out.
Admission AdmitNote(ULONG peer, std::size_t size);
// Gives back what AdmitNote reserved, for a note that was not answered.
void WithdrawNote(ULONG peer, std::size_t size);

// What the listener recorded of a note it answered: the host and title as
// written to the note log.
struct AnsweredNote {
  std::string host;
  std::string title;
};

// Keeps what was recorded of record's note until a window takes it.
void KeepAnsweredNote(const NoteRecord* record, const AnsweredNote& note);

// When record is a note the listener answered (and logged): true, with
// what it recorded in *note, and the record's bytes no longer count to its
// peer's share; the record is the caller's to free. The note still counts
// as held until ReleaseHeldNote.
bool TakeAnsweredNote(const NoteRecord* record, AnsweredNote* note);

// One held note of peer less: its window closed, or it was dropped unshown.
void ReleaseHeldNote(ULONG peer);

// For a consumer that shows no window (a benchmark, a test sink): takes
// and frees the record and releases its hold; SubHeapFree's result.
APIRET ReleaseReceivedRecord(NoteRecord* record);

// Received notes held now.
int NotesHeld();

// A note answered and logged without a window of its own: it waits in the
// note history. Counted for mainWindow, which is posted UM_NOTES_IN_HISTORY
// when the count was 0, so that a flood costs it one message, not one a
// note.
void CountNoteInHistory(HWND mainWindow);
// The notes counted since the last call (the main window, at the message).
ULONG TakeNotesInHistory();

// Lowers (or restores, with NOTES_HELD_BOUND) the bound, for tests.
void SetNotesHeldBound(int bound);

// Forgets every kept note, share and hold (tests, between cases).
void ForgetAnsweredNotes();
