// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The bytes of the note protocol: the note message a sender writes, the
// answer a receiver writes back, and how each side reads the other's bytes.
// Pure functions; nothing here touches a socket or a setting.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

constexpr char INFO_MARKER = '\xE1';
// The largest note message a sender composes (a 4096-byte buffer with its
// terminating zero) and the most a receiver keeps of one.
constexpr std::size_t NOTE_MESSAGE_CAPACITY = 4095;
constexpr std::size_t RECEIVE_CAPACITY = 3072;
// The most a sender reads of an answer, and the room a receiver composes
// an answer in.
constexpr std::size_t ANSWER_CAPACITY = 4096;
constexpr std::size_t ANSWER_BUFFER = 3072;
// The longest sender name a reader takes from a note message.
constexpr int NAME_LENGTH_LIMIT = 511;

// "%04d%s%04d%s" of name and note into message. False, with message left
// empty, when the message would be longer than NOTE_MESSAGE_CAPACITY.
bool ComposeNoteMessage(std::string_view name, std::string_view note, std::string* message);

// Everything the answer depends on, as it stands when a connection is served.
struct AnswerSettings {
  bool autoReply = false;
  std::string autoText;  // Real carriage returns and line feeds.
  bool autoName = false;
  bool autoVersion = false;
  bool autoTime = false;
  std::string myName;
  std::string versionText;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// "OK\r\n", then (AutoReply on) the reply text and the information lines
// with the marker before the first. The reply text is cut so that the whole
// answer fits ANSWER_BUFFER; the information lines are never cut.
std::string ComposeAnswer(const AnswerSettings& settings);

// What a sender makes of the bytes it read: delivered when they begin with
// "OK"; a body (everything after the first four bytes) when there are more
// than four.
struct AnswerReading {
  bool delivered = false;
  std::string_view body;
};
AnswerReading ReadAnswer(std::string_view answer);

// The sender name and note of a received note message, both within the
// bytes given. The name length N is the atoi-style value of the first four
// bytes (0 when negative or not a number), as the sender declared it. The
// name is the N bytes after that field, cut to NAME_LENGTH_LIMIT and to the
// bytes present; the note is everything from 4 + N + 4 on (the second
// length field is not read), empty when N points past the bytes. A name
// cut at its limit therefore still leaves the note where the sender put it.
struct NoteMessageReading {
  std::string_view name;
  std::string_view note;
};
NoteMessageReading ReadNoteMessage(std::string_view message);

// True once the bytes received hold a whole note message by its two length
// fields (each exactly four decimal digits). Bytes whose fields are not
// digits never count as complete; the receiver then waits for the peer to
// close, for its buffer to fill or for its deadline.
bool NoteMessageComplete(std::string_view received);
// True once the bytes received hold the header of a note message: the name
// length field, the name and the note length field (both fields exactly
// four decimal digits).
bool NoteHeaderComplete(std::string_view received);

// One information line "[label][value]" of an automatic-reply body. The
// label keeps its own " : ", such as "Received by : ".
struct InformationLine {
  std::string_view label;
  std::string_view value;
};

// The parts of an automatic-reply body. The marker is the first 0xE1 that a
// line feed follows; without one the whole body is the reply text. After
// the marker the bytes below 32 are skipped, then the lines are read up to
// the first that lacks either ']'. Every line read is in lines, in order;
// the three fields hold the value of the last line whose label begins with
// 'A', 'R' or 'J', and their flags say whether such a line came.
struct AutoReplyReading {
  std::string_view replyText;
  std::string_view localTime;   // 'A' line
  std::string_view receivedBy;  // 'R' line
  std::string_view version;     // 'J' line
  bool hasLocalTime = false;
  bool hasReceivedBy = false;
  bool hasVersion = false;
  bool hasMarker = false;
  std::vector<InformationLine> lines;
};
AutoReplyReading ReadAutoReplyBody(std::string_view body);
