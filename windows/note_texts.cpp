#include "windows/note_texts.h"

#include <cstring>
#include <ctime>

std::string AsctimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // asctime's own buffer is 26 bytes; a year past 9999 would need more.
  char text[64] = {};
  if (asctime_r(&local, text) == nullptr) {
    return "\n";
  }
  return text;
}

std::string RecordText(const char* text, std::size_t room) {
  return std::string(text, strnlen(text, room));
}
