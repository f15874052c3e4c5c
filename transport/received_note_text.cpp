// Composing what a received note shows and logs.
#include "transport/received_note_text.h"

#include <ctime>

#include "transport/wire.h"

std::string ReceivedNoteTitle(ULONG sequence, const std::string& asctime) {
  return "Note # " + std::to_string(sequence) + " @ " + asctime;
}

namespace {

constexpr std::string_view LOG_HEADER = "<<<--- Received Jotnet !\r\n";
constexpr std::string_view LINE_END = "\r\n";

NoteMessageReading Read(std::string_view message) {
  return ReadNoteMessage(message.substr(0, message.find('\0')));
}

}  // namespace

std::string ReceivedNoteLogText(std::string_view message, const std::string& host,
                                const std::string& title) {
  const NoteMessageReading reading = Read(message);
  std::string text;
  text.reserve(LOG_HEADER.size() + reading.name.size() + host.size() + title.size() +
               reading.note.size() + 4 * LINE_END.size());
  text.append(LOG_HEADER).append(reading.name).append(LINE_END);
  text.append(host).append(LINE_END).append(title).append(LINE_END);
  text.append(reading.note).append(LINE_END);
  return text;
}

ReceivedNoteTexts ComposeReceivedNoteTexts(std::string_view message, const std::string& host,
                                           const std::string& title) {
  const NoteMessageReading reading = Read(message);
  ReceivedNoteTexts texts;
  texts.name = reading.name;
  texts.note = reading.note;
  texts.host = host;
  texts.title = title;
  texts.logText = ReceivedNoteLogText(message, host, title);
  return texts;
}

std::string AsctimeNow() {
  // The text changes once a second; a listener answering many notes a
  // second formats it once for them all.
  thread_local std::time_t formattedAt = -1;
  thread_local std::string formatted;
  const std::time_t now = std::time(nullptr);
  if (now != formattedAt) {
    std::tm local{};
    localtime_r(&now, &local);
    // asctime's own buffer is 26 bytes; a year past 9999 would need more.
    char text[64] = {};
    formatted = asctime_r(&local, text) != nullptr ? text : "\n";
    formattedAt = now;
  }
  return formatted;
}
