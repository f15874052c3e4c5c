// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The note message, the answer and the automatic-reply body, byte for byte
// as every copy of the program writes and reads them.
#include "transport/wire.h"

#include <algorithm>
#include <cstdio>

namespace {

// Composes and reads the note message, the answer and the automatic-reply body, keeping no state
// between calls. A note message is two fields, each behind a four-digit length: name "Ann" and
// note "Hi" give "0003Ann0002Hi", 13 bytes. The two Complete functions accept strict digits only
// and tell whether enough bytes have arrived, while ReadNoteMessage makes what it can of whatever
// it is given. An answer is the acknowledgement, then the reply text, then a marked block of
// information lines that ReadAutoReplyBody takes apart again.
constexpr std::string_view ACKNOWLEDGEMENT = "OK\r\n";
constexpr std::size_t FIELD_DIGITS = 4;

std::string LengthField(std::size_t length) {
  char digits[16];
  // Four is a minimum width: 12 becomes "0012", but 10000 would take five bytes and shift what
  // follows, so lengths must stay below that.
  std::snprintf(digits, sizeof digits, "%04zu", length);
  return digits;
}

// atoi over at most the first four bytes: blanks, a sign, then digits.
int LengthFieldValue(std::string_view message) {
  std::string_view field = message.substr(0, FIELD_DIGITS);
  std::size_t at = 0;
  while (at < field.size() && (field[at] == ' ' || (field[at] >= '\t' && field[at] <= '\r'))) {
    ++at;
  }
  bool negative = false;
  if (at < field.size() && (field[at] == '+' || field[at] == '-')) {
    negative = field[at] == '-';
    ++at;
  }
  int value = 0;
  // Reading stops at the first other byte: "12ab" gives 12 and "abcd" gives 0. Four bytes cannot
  // overflow an int.
  while (at < field.size() && field[at] >= '0' && field[at] <= '9') {
    value = value * 10 + (field[at] - '0');
    ++at;
  }
  return negative ? -value : value;
}

// The value of exactly four decimal digits at offset, or -1.
long StrictLengthField(std::string_view received, std::size_t offset) {
  // The result -1 covers both a field that has not fully arrived and one that is malformed;
  // callers cannot tell them apart.
  if (received.size() < offset + FIELD_DIGITS) {
    return -1;
  }
  long value = 0;
  for (std::size_t at = offset; at < offset + FIELD_DIGITS; ++at) {
    if (received[at] < '0' || received[at] > '9') {
      return -1;
    }
    value = value * 10 + (received[at] - '0');
  }
  return value;
}

std::string InformationLineText(const char* label, std::string_view value, bool lineFeed) {
  std::string line = "[";
  line += label;
  line += "][";
  line += value;
  line += lineFeed ? "]\n" : "]";
  return line;
}

// Takes the next line off rest and reads it as "[label][value]": the label
// from its second byte to the first ']', the value from two bytes after
// that to the next ']'. False when either ']' is missing.
bool ReadInformationLine(std::string_view* rest, InformationLine* line) {
  // rest moves past the line before the line is checked, so it has advanced even when the result
  // is false.
  const std::size_t end = rest->find('\n');
  const std::string_view text = rest->substr(0, end);
  *rest = end == std::string_view::npos ? std::string_view() : rest->substr(end + 1);
  // For "[A][b]" the label ends at 2, the value starts at 4 and ends at 5. The first byte is not
  // checked, and a ']' inside a value cuts it short.
  const std::size_t labelEnd = text.find(']', 1);
  if (labelEnd == std::string_view::npos || labelEnd + 2 > text.size()) {
    return false;
  }
  const std::size_t valueStart = labelEnd + 2;
  const std::size_t valueEnd = text.find(']', valueStart);
  if (valueEnd == std::string_view::npos) {
    return false;
  }
  line->label = text.substr(1, labelEnd - 1);
  line->value = text.substr(valueStart, valueEnd - valueStart);
  return true;
}

// The field a line fills, chosen by the first byte of its label.
void UseInformationLine(const InformationLine& line, AutoReplyReading* reading) {
  // The three letters are the first bytes of the labels ComposeAnswer writes, so those labels must
  // keep different initials. A repeated label overwrites the earlier value.
  switch (line.label.empty() ? '\0' : line.label.front()) {
    case 'A':
      reading->localTime = line.value;
      reading->hasLocalTime = true;
      break;
    case 'R':
      reading->receivedBy = line.value;
      reading->hasReceivedBy = true;
      break;
    case 'J':
      reading->version = line.value;
      reading->hasVersion = true;
      break;
    default:
      break;
  }
}

}  // namespace

bool ComposeNoteMessage(std::string_view name, std::string_view note, std::string* message) {
  message->clear();
  // The message is cleared before this check, so a refused note leaves it empty. A total equal to
  // the capacity still passes.
  if (2 * FIELD_DIGITS + name.size() + note.size() > NOTE_MESSAGE_CAPACITY) {
    return false;
  }
  *message = LengthField(name.size());
  *message += name;
  *message += LengthField(note.size());
  *message += note;
  return true;
}

std::string ComposeAnswer(const AnswerSettings& settings) {
  std::string answer(ACKNOWLEDGEMENT);
  if (!settings.autoReply) {
    return answer;
  }
  std::string information;
  if (settings.autoName) {
    information += InformationLineText("Received by : ", settings.myName, true);
  }
  if (settings.autoVersion) {
    information += InformationLineText("Jotnet Version : ", settings.versionText, true);
  }
  if (settings.autoTime) {
    char time[16];
    // The remainders keep each part to two digits and perhaps a sign, at most 12 bytes with the
    // colons and the zero.
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", settings.hour % 100, settings.minute % 100,
                  settings.second % 100);
    information += InformationLineText("At Local Time : ", time, false);
  }
  if (!information.empty()) {
    // The second insert lands in front of the first, so the block starts with the marker and then
    // the line feed, the order ReadAutoReplyBody searches for.
    information.insert(0, 1, '\n');
    information.insert(0, 1, INFO_MARKER);
  }
  // The information has priority and the reply text is cut to what remains: with 60 bytes of
  // information, the text gets ANSWER_BUFFER less 64.
  std::size_t textRoom = 0;
  if (answer.size() + information.size() < ANSWER_BUFFER) {
    textRoom = ANSWER_BUFFER - answer.size() - information.size();
  }
  answer.append(settings.autoText, 0, textRoom);
  answer += information;
  return answer;
}

AnswerReading ReadAnswer(std::string_view answer) {
  AnswerReading reading;
  // Two bytes decide delivery, but the body starts after four: "OK" alone is delivered with an
  // empty body.
  reading.delivered = answer.size() >= 2 && answer[0] == 'O' && answer[1] == 'K';
  if (reading.delivered && answer.size() > ACKNOWLEDGEMENT.size()) {
    reading.body = answer.substr(ACKNOWLEDGEMENT.size());
  }
  return reading;
}

NoteMessageReading ReadNoteMessage(std::string_view message) {
  NoteMessageReading reading;
  const int field = LengthFieldValue(message);
  const std::size_t declared = field > 0 ? static_cast<std::size_t>(field) : 0;
  const std::string_view afterField = message.substr(std::min(FIELD_DIGITS, message.size()));
  reading.name = afterField.substr(0, std::min<std::size_t>(declared, NAME_LENGTH_LIMIT));
  // The note is found by the declared length, not the capped one, so shortening a long name does
  // not move it. In "0003Ann0002Hi" it starts at 11. The note's own length field is skipped
  // unread, and the note runs to the end of the message.
  const std::size_t noteStart = 2 * FIELD_DIGITS + declared;
  if (noteStart < message.size()) {
    reading.note = message.substr(noteStart);
  }
  return reading;
}

bool NoteMessageComplete(std::string_view received) {
  long nameLength = StrictLengthField(received, 0);
  if (nameLength < 0) {
    return false;
  }
  std::size_t noteField = FIELD_DIGITS + static_cast<std::size_t>(nameLength);
  long noteLength = StrictLengthField(received, noteField);
  if (noteLength < 0) {
    return false;
  }
  // "0003Ann0002H" has its second field at 7 and needs 7 + 4 + 2 = 13 bytes; with 12 it is
  // incomplete. Extra bytes do not matter.
  return received.size() >= noteField + FIELD_DIGITS + static_cast<std::size_t>(noteLength);
}

bool NoteHeaderComplete(std::string_view received) {
  const long nameLength = StrictLengthField(received, 0);
  // The sign test must come first: a length of -1 would wrap the offset round to 3. "0003Ann0002"
  // is enough here, with no byte of the note.
  return nameLength >= 0 &&
         StrictLengthField(received, FIELD_DIGITS + static_cast<std::size_t>(nameLength)) >= 0;
}

AutoReplyReading ReadAutoReplyBody(std::string_view body) {
  AutoReplyReading reading;
  // Both bytes must match, so a lone marker byte within the reply text does not end it.
  const std::size_t marker = body.find("\xE1\n");
  if (marker == std::string_view::npos) {
    reading.replyText = body;
    return reading;
  }
  reading.hasMarker = true;
  reading.replyText = body.substr(0, marker);
  std::size_t at = marker + 1;
  // The cast matters where char is signed: bytes from 128 up would be negative and be skipped as
  // control bytes.
  while (at < body.size() && static_cast<unsigned char>(body[at]) < 32) {
    ++at;
  }
  std::string_view rest = body.substr(at);
  InformationLine line;
  // The first malformed line ends the reading, and the lines before it are kept. Lines with an
  // unknown label are kept too, though they fill no field.
  while (!rest.empty() && ReadInformationLine(&rest, &line)) {
    reading.lines.push_back(line);
    UseInformationLine(line, &reading);
  }
  return reading;
}
