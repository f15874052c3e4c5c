// The records that carry a received note or an automatic reply from a
// transport thread to a window, and a quoted note to a reply window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/types.h"

// A received note (size = bytes read + 32) or an automatic-reply body
// (size = answer bytes + 28), allocated from the MessageHeap. The text
// follows the four fields and ends with a zero byte; a reader keeps within
// size.
struct NoteRecord {
  NoteRecord* self;  // Pointer-sized on a 64-bit build; passed back to SubHeapFree.
  ULONG size;
  ULONG peerAddress;  // IPv4, network byte order.
  ULONG sequence;
  char text[1];  // Really size - offsetof(NoteRecord, text) bytes.
};

// Bytes of text (zero included) that fit in a record of the given size.
inline std::size_t NoteRecordTextRoom(std::size_t size) {
  return size > offsetof(NoteRecord, text) ? size - offsetof(NoteRecord, text) : 0;
}

// The text of a record, addressed without going through the one-byte array.
inline char* NoteRecordText(NoteRecord* record) {
  return reinterpret_cast<char*>(record) + offsetof(NoteRecord, text);
}
inline const char* NoteRecordText(const NoteRecord* record) {
  return reinterpret_cast<const char*>(record) + offsetof(NoteRecord, text);
}

// The record sizes: the text bytes plus these, as every record has been sized.
constexpr std::size_t RECEIVED_NOTE_EXTRA = 32;  // A received note: bytes read + 32.
constexpr std::size_t AUTO_REPLY_EXTRA = 28;     // An automatic reply: answer bytes + 28.

// The count of text bytes a record carries (its zero not included): size - 32
// for both kinds, kept within the record.
inline std::size_t NoteRecordTextLength(std::size_t size) {
  std::size_t room = NoteRecordTextRoom(size);
  std::size_t length = size > RECEIVED_NOTE_EXTRA ? size - RECEIVED_NOTE_EXTRA : 0;
  return room == 0 ? 0 : (length < room ? length : room - 1);
}

// A send request and a quoted note share this layout: Len is the size of the
// whole block, 12 + text length + 1 as the wire of the queue counts it.
struct SendRequest {
  ULONG Req;
  USHORT Set;
  USHORT Len;
  HWND hwnd;
  char Data[1];
};
using QuotedNoteRecord = SendRequest;

constexpr std::size_t SEND_REQUEST_HEADER = 12;
// The most text a SendRequest can carry: Len, 16 bits, counts the whole block.
constexpr std::size_t SEND_REQUEST_TEXT_LONGEST = 0xFFFF - SEND_REQUEST_HEADER - 1;

// The size of a SendRequest carrying length bytes of text.
constexpr std::size_t SendRequestSize(std::size_t length) {
  return SEND_REQUEST_HEADER + length + 1;
}

// Every byte the record sizes were made for still fits with a pointer-sized
// self: a received note's bytes and zero in n + 32, an automatic reply's
// n - 4 body bytes and zero in n + 28, a request's text right after its
// 12-byte head.
static_assert(offsetof(NoteRecord, text) + 1 <= RECEIVED_NOTE_EXTRA);
static_assert(offsetof(NoteRecord, text) + 1 <= AUTO_REPLY_EXTRA + 4);
static_assert(offsetof(SendRequest, Data) == SEND_REQUEST_HEADER);
