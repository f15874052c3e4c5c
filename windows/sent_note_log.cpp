#include "windows/sent_note_log.h"

#include <algorithm>

namespace {

constexpr const char* SENT_HEADER = ">>>--- Sent Jotnet\r\n";
constexpr const char* LINE_END = "\r\n";

bool IsContinuationByte(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The longest start of text of at most room bytes that does not end inside
// a UTF-8 character: a cut that lands on a continuation byte moves back to
// the start of that character. Bytes that are not UTF-8 are cut where room
// says.
std::string CutAtCharacter(const std::string& text, std::size_t room) {
  if (text.size() <= room) {
    return text;
  }
  std::size_t end = room;
  std::size_t steps = 0;
  while (end > 0 && IsContinuationByte(text[end]) && steps < 3) {
    --end;
    ++steps;
  }
  if (IsContinuationByte(text[end])) {
    end = room;
  }
  return text.substr(0, end);
}

}  // namespace

std::string SentNoteLogText(const std::string& time, const std::string& name,
                            const std::string& host, const std::string& note) {
  std::string text = SENT_HEADER;
  for (const std::string* part : {&time, &name, &host}) {
    text += *part;
    text += LINE_END;
  }
  const std::size_t largest = SENT_NOTE_LOG_CAPACITY - 1;
  const std::size_t ending = std::char_traits<char>::length(LINE_END);
  // The fixed parts are short (a name, a host); should they not leave room
  // for the line end, they are cut too.
  if (text.size() + ending > largest) {
    text = CutAtCharacter(text, largest - ending);
    return text + LINE_END;
  }
  text += CutAtCharacter(note, largest - ending - text.size());
  return text + LINE_END;
}
