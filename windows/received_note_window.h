// The received-note window (template 259): one per note that arrives. It
// shows the sender's name, host and note, logs the note, and offers Reply
// and Reply Include.
#pragma once

#include <cstddef>

#include "platform/win/pmwin.h"
#include "transport/note_record.h"
#include "transport/received_note.h"

class Transport;

// UM_NOTE_RECEIVED is sent with mp1 a ReceivedNote*, which the window takes
// over (moves from).
MRESULT ReceivedNoteWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// For a note no window will show (none could be opened, or the program is
// ending): logs it unless the listener did, and gives it back with its
// hold on the notes held.
void LogUnshownNote(ReceivedNote note);

// The note of window (its entry field's export form) in a QuotedNoteRecord
// that transport makes for the reply window reply, which is to give it
// back; nullptr when no record could be made. A note too long for the
// 16-bit Len field is cut to fit.
QuotedNoteRecord* MakeQuotedNoteRecord(Transport& transport, HWND window, HWND reply);

// The IPv4 address (network byte order) that a reply to host goes to: the
// dotted form itself, else all ones. A host name is never looked up: this
// runs on the window thread, which never waits for the resolver. A window
// that shows a note replies to its sender's own address instead; this is
// for a window that shows none.
ULONG ReplyAddress(const char* host);
