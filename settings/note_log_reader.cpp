// Reading the note log's entries back.
#include "settings/note_log_reader.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

constexpr std::size_t SEPARATOR_EQUALS = 43;
constexpr std::string_view EQUALS_RUN = "===========================================";
static_assert(EQUALS_RUN.size() == SEPARATOR_EQUALS);
// The longest time stamp line: a five-digit year, every other field two
// digits, CR LF.
constexpr std::size_t STAMP_LONGEST = 25;

constexpr std::string_view SENT_HEADER = ">>>--- Sent Jotnet";
constexpr std::string_view RECEIVED_HEADER = "<<<--- Received Jotnet !";
constexpr std::string_view AUTOREPLY_HEADER = "< >--- AutoReply";
// The information lines of an automatic reply, "label = value", with the
// labels the answering copy sends.
constexpr std::string_view INFO_JOIN = " = ";
constexpr std::string_view RECEIVED_BY_LABEL = "Received by";
constexpr std::array<std::string_view, 3> INFO_LABELS = {RECEIVED_BY_LABEL, "Jotnet Version",
                                                         "At Local Time"};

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
    char shown[32];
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

// Where the next separator line starts at or after from, with its length;
// npos when there is none. A separator may follow text on its line (an
// entry text without a final line break).
std::size_t NextSeparator(std::string_view bytes, std::size_t from, std::size_t* length) {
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
    if (const std::size_t ending = LineEndAt(bytes, end); ending != 0) {
      *length = SEPARATOR_EQUALS + ending;
      return end - SEPARATOR_EQUALS;
    }
    at = end;
  }
}

// The next place after from where an entry's opening starts on a line of
// its own; npos when there is none.
std::size_t NextOpening(std::string_view bytes, std::size_t from) {
  std::size_t at = from;
  for (;;) {
    const std::size_t run = bytes.find(EQUALS_RUN, at);
    if (run == std::string_view::npos) {
      return run;
    }
    if ((run == 0 || bytes[run - 1] == '\n') && OpeningAt(bytes, run, nullptr) != 0) {
      return run;
    }
    at = run + 1;
  }
}

enum class Closing { Found, Undecided, Missing };

// Finds the separator that closes the entry whose text starts at text:
// the first one followed by the end of the bytes or by another entry. None
// yet: the entry is still being written, or (past the longest entry) never
// closes.
Closing FindClosing(std::string_view bytes, bool endOfFile, std::size_t text, std::size_t* close,
                    std::size_t* after) {
  std::size_t from = text;
  const std::size_t limit = std::min(bytes.size(), text + LOGGED_ENTRY_LONGEST);
  for (;;) {
    std::size_t length = 0;
    const std::size_t at = NextSeparator(bytes, from, &length);
    if (at == std::string_view::npos || at >= limit) {
      return bytes.size() - text >= LOGGED_ENTRY_LONGEST ? Closing::Missing : Closing::Undecided;
    }
    const std::size_t end = at + length;
    if ((end == bytes.size() && endOfFile) || OpeningAt(bytes, end, nullptr) != 0) {
      *close = at;
      *after = end;
      return Closing::Found;
    }
    // What follows may still grow into the next entry's opening: only more
    // bytes can tell this separator from one inside the note.
    if (MayBecomeOpening(bytes, end)) {
      return Closing::Undecided;
    }
    from = at + 1;
  }
}

std::string_view Bounded(std::string_view text, std::size_t longest) {
  if (text.size() <= longest) {
    return text;
  }
  // A cut inside a UTF-8 character would leave bytes that are not UTF-8,
  // and the whole text would then be shown as Latin-1.
  std::size_t end = longest;
  for (int steps = 0;
       steps < 3 && end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80; ++steps) {
    --end;
  }
  return text.substr(0, end);
}

// Takes the next line of *rest (without its line end) off its front.
std::string_view TakeLine(std::string_view* rest) {
  const std::size_t end = rest->find('\n');
  std::string_view line = rest->substr(0, end);
  *rest = end == std::string_view::npos ? std::string_view() : rest->substr(end + 1);
  if (!line.empty() && line.back() == '\r') {
    line.remove_suffix(1);
  }
  return line;
}

// The time text that the windows put into their entries ends in its own
// line feed, so an empty line follows it.
void SkipEmptyLine(std::string_view* rest) {
  std::string_view copy = *rest;
  if (!copy.empty() && TakeLine(&copy).empty()) {
    *rest = copy;
  }
}

// The note: what is left, less the one line end the window added.
std::string NoteText(std::string_view rest) {
  if (rest.ends_with("\r\n")) {
    rest.remove_suffix(2);
  } else if (rest.ends_with('\n')) {
    rest.remove_suffix(1);
  }
  return std::string(Bounded(rest, LOGGED_TEXT_LONGEST));
}

bool IsInformationLine(std::string_view line, std::string_view* value) {
  const std::size_t join = line.find(INFO_JOIN);
  if (join == std::string_view::npos) {
    return false;
  }
  for (std::string_view label : INFO_LABELS) {
    if (line.starts_with(label)) {
      *value = line.substr(join + INFO_JOIN.size());
      return true;
    }
  }
  return false;
}

void ReadAutoReply(std::string_view rest, LoggedNote* note) {
  note->host = Bounded(TakeLine(&rest), LOGGED_HOST_LONGEST);
  TakeLine(&rest);  // The display's title.
  SkipEmptyLine(&rest);
  for (;;) {
    std::string_view copy = rest;
    std::string_view value;
    const std::string_view line = TakeLine(&copy);
    if (!IsInformationLine(line, &value)) {
      break;
    }
    if (line.starts_with(RECEIVED_BY_LABEL)) {
      note->who = Bounded(value, LOGGED_NAME_LONGEST);
    }
    rest = copy;
  }
  note->text = NoteText(rest);
}

}  // namespace

LoggedNote ReadLoggedNote(std::string_view entryText) {
  LoggedNote note;
  std::string_view rest = entryText;
  const std::string_view header = TakeLine(&rest);
  if (header == SENT_HEADER) {
    note.kind = LoggedNoteKind::Sent;
    TakeLine(&rest);  // When it was sent, as the window's clock said it.
    SkipEmptyLine(&rest);
    note.who = Bounded(TakeLine(&rest), LOGGED_NAME_LONGEST);
    note.host = Bounded(TakeLine(&rest), LOGGED_HOST_LONGEST);
    note.text = NoteText(rest);
  } else if (header == RECEIVED_HEADER) {
    note.kind = LoggedNoteKind::Received;
    note.who = Bounded(TakeLine(&rest), LOGGED_NAME_LONGEST);
    note.host = Bounded(TakeLine(&rest), LOGGED_HOST_LONGEST);
    TakeLine(&rest);  // The window's title.
    SkipEmptyLine(&rest);
    note.text = NoteText(rest);
  } else if (header == AUTOREPLY_HEADER) {
    note.kind = LoggedNoteKind::AutoReply;
    ReadAutoReply(rest, &note);
  } else {
    note.text = NoteText(entryText);
  }
  return note;
}

NoteLogReading ReadNoteLog(std::string_view bytes, bool endOfFile) {
  NoteLogReading reading;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::string time;
    const std::size_t opening = OpeningAt(bytes, at, &time);
    if (opening == 0) {
      if (MayBecomeOpening(bytes, at)) {
        break;
      }
      const std::size_t next = NextOpening(bytes, at + 1);
      if (next == std::string_view::npos) {
        // Nothing framed follows; keep what could still be the start of an
        // opening being written.
        const std::size_t tail = bytes.size() - std::min(bytes.size(), SEPARATOR_EQUALS + 2);
        at = std::max(at + 1, tail);
        reading.consumed = at;
        continue;
      }
      at = next;
      reading.consumed = at;
      continue;
    }
    std::size_t close = 0;
    std::size_t after = 0;
    const std::size_t text = at + opening;
    const Closing closing = FindClosing(bytes, endOfFile, text, &close, &after);
    if (closing == Closing::Undecided) {
      break;
    }
    if (closing == Closing::Missing) {
      at = at + 1;
      reading.consumed = at;
      continue;
    }
    LoggedNote note = ReadLoggedNote(bytes.substr(text, close - text));
    note.time = std::move(time);
    reading.notes.push_back(std::move(note));
    at = after;
    reading.consumed = at;
  }
  return reading;
}
