/*
 * Copies a record's text by strnlen, which needs no terminator within room.
 */
#include "windows/note_texts.h"

#include <cstring>

std::string RecordText(const char* text, std::size_t room) {
  return std::string(text, strnlen(text, room));
}
