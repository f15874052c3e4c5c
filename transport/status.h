// Transport statuses: their codes, the operation that posts one, the texts
// the windows show, and the two address formatters the windows share.
#pragma once

#include <cstddef>

#include "platform/types.h"

enum StatusCode : ULONG {
  ST_SENT = 1,
  ST_NOT_SENT = 2,
  ST_SEND_READY = 3,
  ST_WORKER_CLOSED = 4,
  ST_TCP_INIT_FAILED = 5,
  ST_NO_LISTEN_SOCKET = 6,
  ST_HOST_NOT_FOUND = 7,
  ST_NO_SOCKET = 8,
  ST_CONNECT_FAILED = 9,
  ST_CONNECTED = 10,
  ST_SEND_FAILED = 11,
  ST_QUEUED = 12,
  ST_BIND_FAILED = 13,
  ST_LISTEN_FAILED = 14,
  ST_SEND_STARTING = 15,
  ST_RECV_STARTING = 16,
  ST_RECV_READY = 17,
  ST_CLEAR = 18,
  // Codes numbered apart from the table above, whose other codes keep the
  // default text. A note closed unanswered because its sender holds its
  // share of the notes open at once, or of the heap:
  ST_NOTE_REFUSED = 100,
  ST_NOTE_NO_ROOM = 101,
  // Notes of an address closed unanswered for coming faster than its rate,
  // told once for each run of them:
  ST_NOTES_TOO_FAST = 105,
  // The program's files rather than its connections:
  ST_NOTE_LOG_FAILED = 102,
  ST_DEBUG_LOG_FAILED = 103,
  // Entries of answered notes kept until the note log takes them (value 1),
  // and written at last (value how many):
  ST_NOTE_LOG_WAITING = 106,
  ST_NOTE_LOG_WRITTEN_AGAIN = 107,
  // The profile's two parts that the windows save, a block of their own:
  ST_SETTINGS_NOT_SAVED = 110,
  ST_NAMES_NOT_SAVED = 111,
  // Notes kept to be sent again when their recipient is back, each with
  // the number of notes that wait afterwards (or, not kept, already):
  ST_NOTE_KEPT = 120,
  ST_NOTE_NOT_KEPT = 121,
  ST_KEPT_FILE_FAILED = 122,
  ST_KEPT_NOTE_DELIVERED = 123,
  ST_KEPT_NOTE_GIVEN_UP = 124,
  ST_NOTE_NOT_SENT_AGAIN = 125,
  ST_KEPT_FILE_NOT_UPDATED = 126,
  ST_NOTES_WAITING = 127,
};

class Transport;
class ReverseLookups;

// Where a transport thread posts its statuses: through its transport, to
// these windows.
struct StatusTarget {
  HWND mainWindow = 0;
  HWND requestWindow = 0;
  Transport* transport = nullptr;
};

// Posts UM_TRANSPORT_STATUS (code, value) through the target's transport
// to the request window, then to the main window when it differs, and
// writes "UserStatus: %d [%d]".
void UserStatus(const StatusTarget& target, ULONG code, ULONG value);

// The text of a status into buffer (at least 64 bytes); returns the code.
ULONG StatusText(ULONG code, ULONG value, char* buffer, std::size_t capacity);

// "%d.%d.%d.%d" of an address in network byte order, in one static buffer.
// Window thread only.
const char* DottedAddress(ULONG address);

// The host name of address when ReverseLookup is on and its name is known,
// else its dotted form. Never waits for the resolver: an address not looked
// up yet is looked up beside the caller, and named from then on.
void HostDisplayName(ReverseLookups& lookups, ULONG address, char* buffer, std::size_t capacity);

// "%d.%d.%d.%d" of an address into the caller's buffer; any thread.
void FormatDottedAddress(ULONG address, char* buffer, std::size_t capacity);
