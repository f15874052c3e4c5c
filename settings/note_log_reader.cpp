// Reading the note log's entries back.
#include "settings/note_log_reader.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr std::size_t SEPARATOR_EQUALS = NOTE_LOG_SEPARATOR_EQUALS;
constexpr std::string_view EQUALS_RUN = NOTE_LOG_SEPARATOR.substr(0, SEPARATOR_EQUALS);
// The longest time stamp line: a five-digit year, every other field two
// digits, CR LF.
constexpr std::size_t STAMP_LONGEST = 25;

// The length of the line end at at ("\r\n" or "\n"), 0 when there is none.
std::size_t LineEndAt(std::string_view bytes, std::size_t at) {
  if (at < bytes.size() && bytes[at] == '\n') {
    return 1;
  }
  if (at + 1 < bytes.size() && bytes[at] == '\r' && bytes[at + 1] == '\n') {
    return 2;
  }
  return 0;
}

// The length of the separator line at at, 0 when none starts there.
std::size_t SeparatorAt(std::string_view bytes, std::size_t at) {
  if (bytes.compare(at, SEPARATOR_EQUALS, EQUALS_RUN) != 0) {
    return 0;
  }
  const std::size_t ending = LineEndAt(bytes, at + SEPARATOR_EQUALS);
  return ending == 0 ? 0 : SEPARATOR_EQUALS + ending;
}

// Reads count decimal digits (from fewest to most) at *at into *value.
bool Digits(std::string_view bytes, std::size_t* at, std::size_t fewest, std::size_t most,
            int* value) {
  std::size_t count = 0;
  *value = 0;
  while (count < most && *at < bytes.size() && bytes[*at] >= '0' && bytes[*at] <= '9') {
    *value = *value * 10 + (bytes[*at] - '0');
    ++*at;
    ++count;
  }
  return count >= fewest;
}

bool Byte(std::string_view bytes, std::size_t* at, char expected) {
  if (*at >= bytes.size() || bytes[*at] != expected) {
    return false;
  }
  ++*at;
  return true;
}

// The time stamp line at at: "%d/%02d/%d %02d:%02d:%02d.%02d" and its line
// end. Returns the line's length (0 when it is none) and the time as shown.
std::size_t StampAt(std::string_view bytes, std::size_t at, std::string* time) {
  int year, month, day, hour, minute, second, hundredths;
  std::size_t p = at;
  const bool read =
      Digits(bytes, &p, 1, 5, &year) && Byte(bytes, &p, '/') && Digits(bytes, &p, 2, 2, &month) &&
      Byte(bytes, &p, '/') && Digits(bytes, &p, 1, 2, &day) && Byte(bytes, &p, ' ') &&
      Digits(bytes, &p, 2, 2, &hour) && Byte(bytes, &p, ':') && Digits(bytes, &p, 2, 2, &minute) &&
      Byte(bytes, &p, ':') && Digits(bytes, &p, 2, 2, &second) && Byte(bytes, &p, '.') &&
      Digits(bytes, &p, 2, 2, &hundredths);
  const std::size_t ending = read ? LineEndAt(bytes, p) : 0;
  if (ending == 0 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 ||
      second > 60) {
    return 0;
  }
  if (time != nullptr) {
    // Room for six numbers of any size an int holds, which is what the
    // compiler reckons with, though the fields read have at most five digits.
    char shown[80];
    std::snprintf(shown, sizeof shown, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour,
                  minute, second);
    *time = shown;
  }
  return p + ending - at;
}

// The length of an entry's opening (separator and time stamp) at at, 0
// when no entry starts there.
std::size_t OpeningAt(std::string_view bytes, std::size_t at, std::string* time) {
  const std::size_t separator = SeparatorAt(bytes, at);
  if (separator == 0) {
    return 0;
  }
  const std::size_t stamp = StampAt(bytes, at + separator, time);
  return stamp == 0 ? 0 : separator + stamp;
}

// Whether the bytes from at to the end could still grow into an entry's
// opening: they are too few to say.
bool MayBecomeOpening(std::string_view bytes, std::size_t at) {
  const std::string_view rest = bytes.substr(at);
  if (rest.size() >= SEPARATOR_EQUALS + 2 + STAMP_LONGEST) {
    return false;
  }
  const std::size_t equals = std::min(rest.size(), SEPARATOR_EQUALS);
  if (rest.substr(0, equals) != EQUALS_RUN.substr(0, equals)) {
    return false;
  }
  return rest.size() <= SEPARATOR_EQUALS + 2 || SeparatorAt(bytes, at) != 0;
}

// Where a line at the end of bytes, at or after from, could still grow
// into an entry's opening; the end of bytes when none could. A whole
// separator line at the very end counts only when partOnly is off: after
// an entry's text it is that entry's closing separator.
std::size_t PendingOpening(std::string_view bytes, std::size_t from, bool partOnly) {
  const std::size_t longest = SEPARATOR_EQUALS + 2 + STAMP_LONGEST;
  std::size_t at = std::max(from, bytes.size() - std::min(bytes.size(), longest));
  for (; at < bytes.size(); ++at) {
    if ((at == 0 || bytes[at - 1] == '\n') && MayBecomeOpening(bytes, at)) {
      const std::size_t separator = SeparatorAt(bytes, at);
      const bool wholeSeparator = separator != 0 && at + separator == bytes.size();
      if (!(partOnly && wholeSeparator)) {
        return at;
      }
    }
  }
  return bytes.size();
}

// The next place at or after from where an entry's opening starts; npos
// when there is none. Its separator is the last 43 of a run of equals
// signs: an entry cut short in its closing separator leaves a piece of one
// on the line that the next entry's opening then continues.
std::size_t NextOpening(std::string_view bytes, std::size_t from) {
  std::size_t at = from;
  for (;;) {
    const std::size_t run = bytes.find(EQUALS_RUN, at);
    if (run == std::string_view::npos) {
      return run;
    }
    std::size_t end = run + SEPARATOR_EQUALS;
    while (end < bytes.size() && bytes[end] == '=') {
      ++end;
    }
    if (OpeningAt(bytes, end - SEPARATOR_EQUALS, nullptr) != 0) {
      return end - SEPARATOR_EQUALS;
    }
    at = end;
  }
}

// Where the separator that closes an entry's text lies in region, the
// bytes from the text's start to the next entry's opening: the last
// separator there (the note may hold separators of its own, and anything
// after the closing one is no entry's). npos when there is none.
std::size_t ClosingSeparator(std::string_view region) {
  std::size_t end = region.size();
  while (end > 0) {
    const std::size_t run = region.rfind(EQUALS_RUN, end - 1);
    if (run == std::string_view::npos) {
      return run;
    }
    std::size_t runEnd = run + SEPARATOR_EQUALS;
    while (runEnd < region.size() && region[runEnd] == '=') {
      ++runEnd;
    }
    if (LineEndAt(region, runEnd) != 0) {
      return runEnd - SEPARATOR_EQUALS;
    }
    end = run;
  }
  return std::string_view::npos;
}

// Where the separator line that region ends with starts; npos when it
// ends otherwise.
std::size_t FinalSeparator(std::string_view region) {
  const std::size_t closing = ClosingSeparator(region);
  return closing != std::string_view::npos &&
                 closing + SeparatorAt(region, closing) == region.size()
             ? closing
             : std::string_view::npos;
}

// Whether the last entry's region is whole: it ends with its separator,
// and that separator does not follow another one right away (which could
// as well be the closing one, with the next entry's opening begun).
bool LastEntryWhole(std::string_view region) {
  const std::size_t final = FinalSeparator(region);
  return final != std::string_view::npos &&
         FinalSeparator(region.substr(0, final)) == std::string_view::npos;
}

}  // namespace

// Reads the entry whose text is region, when it has its closing separator
// (one cut short has none and is skipped).
void ReadEntry(std::string_view bytes, std::size_t text, std::size_t end, std::string* time,
               NoteLogReading* reading) {
  const std::size_t closing = ClosingSeparator(bytes.substr(text, end - text));
  if (closing != std::string_view::npos) {
    LoggedNote note = ReadLoggedNote(bytes.substr(text, closing));
    note.time = std::move(*time);
    note.offset = text;
    reading->notes.push_back(std::move(note));
  }
}

// The start of an entry that has not closed within the longest entry: its
// fields from its first bytes, as far as they go.
void ReadOpenEndedEntry(std::string_view bytes, std::size_t text, std::string* time,
                        NoteLogReading* reading) {
  constexpr std::size_t READ_OF_IT = LOGGED_TEXT_LONGEST + 4096;
  LoggedNote note = ReadLoggedNote(bytes.substr(text, READ_OF_IT));
  note.time = std::move(*time);
  note.offset = text;
  note.length = bytes.size() - text;
  note.cut = true;
  reading->notes.push_back(std::move(note));
  reading->lastOpenEnded = true;
}

NoteLogReading ReadNoteLog(std::string_view bytes, bool endOfFile) {
  NoteLogReading reading;
  std::string time;
  std::size_t at = OpeningAt(bytes, 0, nullptr) != 0 ? 0 : NextOpening(bytes, 0);
  reading.firstOpening = at;
  if (at == std::string_view::npos) {
    // Nothing framed: skipped, but for a line at the end that could still
    // grow into an opening.
    reading.consumed = PendingOpening(bytes, 0, false);
    return reading;
  }
  reading.consumed = at;
  while (at < bytes.size()) {
    const std::size_t text = at + OpeningAt(bytes, at, &time);
    const std::size_t next = NextOpening(bytes, text);
    if (next != std::string_view::npos) {
      ReadEntry(bytes, text, next, &time, &reading);
      at = reading.consumed = next;
      continue;
    }
    // The last entry: the next one's opening may have begun after it, or
    // it may still be being written itself.
    const std::size_t pending = PendingOpening(bytes, text, true);
    const std::string_view region = bytes.substr(text, pending - text);
    if (pending < bytes.size() && ClosingSeparator(region) != std::string_view::npos) {
      ReadEntry(bytes, text, pending, &time, &reading);
      reading.consumed = pending;
    } else if (endOfFile && LastEntryWhole(region)) {
      ReadEntry(bytes, text, bytes.size(), &time, &reading);
      reading.consumed = bytes.size();
    } else if (bytes.size() - at > LOGGED_ENTRY_LONGEST) {
      // One that has not closed within the longest entry is listed cut
      // and not waited for.
      ReadOpenEndedEntry(bytes, text, &time, &reading);
      reading.consumed = PendingOpening(bytes, at + 1, false);
    }
    break;
  }
  return reading;
}
