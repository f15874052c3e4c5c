// Texts shared by the windows that show a received record.
#pragma once

#include <string>

// The current local time as the standard asctime text,
// "Www Mmm dd hh:mm:ss yyyy" followed by a line feed.
std::string AsctimeNow();

// The bytes of a record's text: from text up to its first zero byte, never
// beyond room bytes.
std::string RecordText(const char* text, std::size_t room);
