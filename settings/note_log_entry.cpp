// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Writing and reading the entries of the note log.
#include "settings/note_log_entry.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "platform/text/utf8.h"

namespace {

constexpr std::string_view LINE_END = "\r\n";
constexpr std::string_view SENT_HEADER = ">>>--- Sent Jotnet";
constexpr std::string_view RECEIVED_HEADER = "<<<--- Received Jotnet !";
constexpr std::string_view AUTOREPLY_HEADER = "< >--- AutoReply";
// The information lines of an automatic reply, "label = value", with the
// labels the answering copy sends.
constexpr std::string_view INFO_JOIN = " = ";
constexpr std::string_view RECEIVED_BY_LABEL = "Received by";
constexpr std::array<std::string_view, 3> INFO_LABELS = {RECEIVED_BY_LABEL, "Jotnet Version",
                                                         "At Local Time"};

// Whether a line ends at at: a line feed, a carriage return and line feed,
// or the end of the text.
bool LineEndsAt(std::string_view text, std::size_t at) {
  return at == text.size() || text[at] == '\n' ||
         (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n');
}

// Copies text to *out, one run of '=' (and the guard marks after it) at a
// time; marks says how many marks to write after a run that ends a line,
// given the marks that follow it.
template <typename Marks>
std::string CopyRuns(std::string_view text, Marks marks) {
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    if (text[at] != '=') {
      out += text[at++];
      continue;
    }
    std::size_t end = at;
    while (end < text.size() && text[end] == '=') {
      ++end;
    }
    std::size_t markEnd = end;
    while (markEnd < text.size() && text[markEnd] == NOTE_LOG_GUARD_MARK) {
      ++markEnd;
    }
    out.append(text.substr(at, end - at));
    const std::size_t present = markEnd - end;
    const bool guarded = end - at >= NOTE_LOG_SEPARATOR_EQUALS && LineEndsAt(text, markEnd);
    out.append(guarded ? marks(present) : present, NOTE_LOG_GUARD_MARK);
    at = markEnd;
  }
  return out;
}

// A name or host as one line.
std::string OneLine(std::string_view field) {
  std::string line(field);
  std::replace_if(
      line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return line;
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

std::string Bounded(std::string_view text, std::size_t longest) {
  // A cut inside a UTF-8 character would leave bytes that are not UTF-8,
  // and the whole text would then be shown as Latin-1.
  return std::string(CutAtCharacter(text, longest));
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
std::string NoteText(std::string_view rest, bool* cut) {
  if (rest.ends_with(LINE_END)) {
    rest.remove_suffix(2);
  } else if (rest.ends_with('\n')) {
    rest.remove_suffix(1);
  }
  *cut = *cut || rest.size() > LOGGED_TEXT_LONGEST;
  return Bounded(rest, LOGGED_TEXT_LONGEST);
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
  note->text = NoteText(rest, &note->cut);
}

}  // namespace

std::string GuardedEntryText(std::string_view text) {
  return CopyRuns(text, [](std::size_t present) { return present + 1; });
}

std::string UnguardedEntryText(std::string_view text) {
  return CopyRuns(text, [](std::size_t present) { return present == 0 ? 0 : present - 1; });
}

std::string NoteLogEntry(const DATETIME& time, const char* text) {
  char stamp[64];
  const int length =
      std::snprintf(stamp, sizeof stamp, "%d/%02d/%d %02d:%02d:%02d.%02d\r\n", time.year,
                    time.month, time.day, time.hours, time.minutes, time.seconds, time.hundredths);
  std::string entry(NOTE_LOG_SEPARATOR);
  if (length > 0) {
    entry.append(stamp, std::min(static_cast<std::size_t>(length), sizeof stamp - 1));
  }
  entry.append(GuardedEntryText(text == nullptr ? "" : text)).append(NOTE_LOG_SEPARATOR);
  return entry;
}

std::string SentNoteEntryText(std::string_view time, std::string_view name, std::string_view host,
                              std::string_view note, std::size_t longest) {
  std::string text(SENT_HEADER);
  text.append(LINE_END).append(time).append(LINE_END);
  text.append(OneLine(name)).append(LINE_END).append(OneLine(host)).append(LINE_END);
  const std::size_t largest = std::max(longest, LINE_END.size());
  // The fixed parts are short (a name, a host); should they not leave room
  // for the line end, they are cut too.
  if (text.size() + LINE_END.size() > largest) {
    text.resize(CutAtCharacter(text, largest - LINE_END.size()).size());
    return text.append(LINE_END);
  }
  text.append(CutAtCharacter(note, largest - LINE_END.size() - text.size()));
  return text.append(LINE_END);
}

std::string ReceivedNoteEntryText(std::string_view name, std::string_view host,
                                  std::string_view title, std::string_view note) {
  std::string text;
  text.reserve(RECEIVED_HEADER.size() + name.size() + host.size() + title.size() + note.size() +
               5 * LINE_END.size());
  text.append(RECEIVED_HEADER).append(LINE_END);
  text.append(OneLine(name)).append(LINE_END).append(OneLine(host)).append(LINE_END);
  text.append(title).append(LINE_END).append(note).append(LINE_END);
  return text;
}

std::string AutoReplyEntryText(std::string_view host, std::string_view title,
                               std::string_view informationLines, std::string_view replyText) {
  std::string text(AUTOREPLY_HEADER);
  text.append(LINE_END).append(OneLine(host)).append(LINE_END).append(title).append(LINE_END);
  text.append(informationLines).append(replyText).append(LINE_END);
  return text;
}

LoggedNote ReadLoggedNote(std::string_view entryText) {
  const std::string unguarded = UnguardedEntryText(entryText);
  LoggedNote note;
  note.length = entryText.size();
  std::string_view rest = unguarded;
  const std::string_view header = TakeLine(&rest);
  if (header == SENT_HEADER) {
    note.kind = LoggedNoteKind::Sent;
    TakeLine(&rest);  // When it was sent, as the window's clock said it.
    SkipEmptyLine(&rest);
    note.who = Bounded(TakeLine(&rest), LOGGED_NAME_LONGEST);
    note.host = Bounded(TakeLine(&rest), LOGGED_HOST_LONGEST);
    note.text = NoteText(rest, &note.cut);
  } else if (header == RECEIVED_HEADER) {
    note.kind = LoggedNoteKind::Received;
    note.who = Bounded(TakeLine(&rest), LOGGED_NAME_LONGEST);
    note.host = Bounded(TakeLine(&rest), LOGGED_HOST_LONGEST);
    TakeLine(&rest);  // The window's title.
    SkipEmptyLine(&rest);
    note.text = NoteText(rest, &note.cut);
  } else if (header == AUTOREPLY_HEADER) {
    note.kind = LoggedNoteKind::AutoReply;
    ReadAutoReply(rest, &note);
  } else {
    note.text = NoteText(unguarded, &note.cut);
  }
  return note;
}
