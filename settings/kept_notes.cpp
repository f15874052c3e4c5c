// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The kept notes' file: its layout, its whole-or-nothing writes, and the
// mark in place that stands in for a rewrite on a full disk.
#include "settings/kept_notes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>

#include "settings/startup_values.h"

namespace {

// ParseKeptNotes compares this whole line, line feed included, and starts collecting lines right
// after it, so a text with another first line gives no notes.
constexpr std::string_view HEADER = "JOTNET2 KEPT NOTES 1\n";
// MarkInPlace reads the state into a four-byte buffer and overwrites it with the other word, so
// both words must stay four bytes long.
constexpr std::string_view WAITING = "wait";
constexpr std::string_view MARKED = "sent";
constexpr const char* MAIN_NAME = "Jotnet2.KEPT";
constexpr std::string_view MAIN_SECTION = "Jotnet/2";

// Leaves no raw line feed in a value, so each field stays on one line of the file. Bytes from 0x80
// up pass through unchanged; 0x1B becomes the four characters \x1B.
void Escape(std::string_view bytes, std::string* out) {
  static constexpr char HEX[] = "0123456789ABCDEF";
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\') {
      *out += "\\\\";
    } else if (c == '\r') {
      *out += "\\r";
    } else if (c == '\n') {
      *out += "\\n";
    } else if (byte < 0x20 || byte == 0x7F) {
      *out += "\\x";
      *out += HEX[byte >> 4];
      *out += HEX[byte & 0x0F];
    } else {
      *out += c;
    }
  }
}

// Takes upper-case digits only, as Escape writes them; a lower-case one gives -1, which makes
// Unescape refuse the text.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

// Appends to out as it goes, so after a false return out holds the part decoded so far and must be
// discarded.
bool Unescape(std::string_view escaped, std::string* out) {
  for (std::size_t i = 0; i < escaped.size(); ++i) {
    if (escaped[i] != '\\') {
      *out += escaped[i];
      continue;
    }
    if (++i >= escaped.size()) {
      return false;
    }
    switch (escaped[i]) {
      case '\\':
        *out += '\\';
        break;
      case 'r':
        *out += '\r';
        break;
      case 'n':
        *out += '\n';
        break;
      case 'x': {
        // Here i stands on the 'x', and both digits must lie inside the text. In "\x1B" they are
        // at 2 and 3 of 4 characters, giving 1 * 16 + 11 = 27; "\x1" is refused.
        if (i + 2 >= escaped.size()) {
          return false;
        }
        const int high = HexDigit(escaped[i + 1]);
        const int low = HexDigit(escaped[i + 2]);
        if (high < 0 || low < 0) {
          return false;
        }
        *out += static_cast<char>(high * 16 + low);
        i += 2;
        break;
      }
      default:
        return false;
    }
  }
  return true;
}

template <typename Number>
bool ReadNumber(std::string_view text, Number* number) {
  // from_chars skips no blanks and stops at the first character that doesn't fit, so the end is
  // compared too: "6711x" and a number too large for the type both fail.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *number);
  return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// The value of a line "key value", or false when the line has another key.
bool Field(std::string_view line, std::string_view key, std::string_view* value) {
  // The length is tested first because line[key.size()] is read afterwards. A line "name " passes
  // with an empty value, which is how an empty name is written.
  if (line.size() < key.size() + 1 || line.substr(0, key.size()) != key ||
      line[key.size()] != ' ') {
    return false;
  }
  *value = line.substr(key.size() + 1);
  return true;
}

// Reads one record's lines after its state line; false for a record that is
// not whole or not readable.
bool ReadRecord(const std::vector<std::string_view>& lines, KeptNote* note) {
  // Seven lines are the state, five fields in fixed order and "end"; an extra line after "end"
  // also makes the record unreadable.
  if (lines.size() != 7 || lines[6] != "end") {
    return false;
  }
  std::string_view first, name, host, port, text;
  return Field(lines[1], "first", &first) && ReadNumber(first, &note->firstTry) &&
         Field(lines[2], "name", &name) && Unescape(name, &note->name) &&
         Field(lines[3], "host", &host) && Unescape(host, &note->host) &&
         Field(lines[4], "port", &port) && ReadNumber(port, &note->port) &&
         Field(lines[5], "text", &text) && Unescape(text, &note->text);
}

int OpenRegular(const std::string& path, int flags) {
  // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link, and
  // O_NONBLOCK keeps a FIFO from holding up the caller before its type is checked.
  const int descriptor = open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (descriptor < 0) {
    return -1;
  }
  struct stat status {};
  if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(descriptor);
    // Set after close, which may change errno itself. Load reads errno, and any value but ENOENT
    // tells it that a file is there but unusable.
    errno = EINVAL;
    return -1;
  }
  return descriptor;
}

// write may take only part of the bytes, so the rest is offered again; a result of 0 counts as
// failure, or the loop could run forever.
bool WriteAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(descriptor, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

std::string KeptNotesText(std::vector<KeptNote>* notes) {
  std::string text(HEADER);
  for (KeptNote& note : *notes) {
    // Taken before the state word is appended. The header is 21 bytes long, so the first note's
    // state lies at bytes 21 to 24.
    note.stateOffset = text.size();
    text += WAITING;
    text += "\nfirst " + std::to_string(note.firstTry) + "\nname ";
    Escape(note.name, &text);
    text += "\nhost ";
    Escape(note.host, &text);
    text += "\nport " + std::to_string(note.port) + "\ntext ";
    Escape(note.text, &text);
    text += "\nend\n";
  }
  return text;
}

std::vector<KeptNote> ParseKeptNotes(std::string_view text) {
  std::vector<KeptNote> notes;
  if (text.substr(0, HEADER.size()) != HEADER) {
    return notes;
  }
  // Only whole lines count: a last line without its line end was cut.
  std::vector<std::pair<std::string_view, std::size_t>> lines;
  for (std::size_t start = HEADER.size(); start < text.size();) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      break;
    }
    lines.emplace_back(text.substr(start, end - start), start);
    start = end + 1;
  }
  for (std::size_t i = 0; i < lines.size();) {
    if (lines[i].first != WAITING && lines[i].first != MARKED) {
      ++i;
      continue;
    }
    std::size_t next = i + 1;
    // A record runs up to the next state line, whether or not "end" came first, so one that was
    // cut short can't swallow the record after it.
    while (next < lines.size() && lines[next].first != WAITING && lines[next].first != MARKED) {
      ++next;
    }
    std::vector<std::string_view> record;
    for (std::size_t k = i; k < next; ++k) {
      record.push_back(lines[k].first);
    }
    KeptNote note;
    if (lines[i].first == WAITING && ReadRecord(record, &note)) {
      note.stateOffset = lines[i].second;
      notes.push_back(std::move(note));
    }
    i = next;
  }
  return notes;
}

std::string KeptNotesPath() {
  const std::string& profile = ProfilePath();
  const std::size_t slash = profile.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : profile.substr(0, slash + 1);
  const std::string& section = MainSection();
  // A section with nothing after the separator character also gets the main name. "Jotnet/2_6712"
  // gives substr(9), "6712", and so "Jotnet2_6712.KEPT".
  if (section == MAIN_SECTION || section.size() <= MAIN_SECTION.size() + 1) {
    return folder + MAIN_NAME;
  }
  return folder + "Jotnet2_" + section.substr(MAIN_SECTION.size() + 1) + ".KEPT";
}

bool KeptNotes::Load() {
  notes_.clear();
  const int descriptor = OpenRegular(path_, O_RDONLY);
  if (descriptor < 0) {
    // Only a file that doesn't exist counts as an empty store. After any other failure Keep
    // refuses, so that its rewrite doesn't replace notes that couldn't be read.
    readable_ = errno == ENOENT;
    return readable_;
  }
  std::string text;
  char buffer[65536];
  ssize_t got = 0;
  while ((got = read(descriptor, buffer, sizeof buffer)) > 0 && text.size() <= KEPT_FILE_LIMIT) {
    text.append(buffer, static_cast<std::size_t>(got));
  }
  close(descriptor);
  // got is 0 only at the end of the file; a read error leaves it negative, and stopping at the
  // size limit leaves it positive or the text too long.
  readable_ = got == 0 && text.size() <= KEPT_FILE_LIMIT;
  if (!readable_) {
    return false;
  }
  notes_ = ParseKeptNotes(text);
  for (KeptNote& note : notes_) {
    // nextId_ is not reset by a new Load, so an id from before it finds no note rather than a
    // different one.
    note.id = nextId_++;
  }
  return true;
}

KeepOutcome KeptNotes::Keep(KeptNote note) {
  if (!readable_) {
    return KeepOutcome::NotWritten;
  }
  if (notes_.size() >= KEPT_NOTES_LIMIT) {
    return KeepOutcome::TooMany;
  }
  // The change is made on a copy, and notes_ takes it over only once the file is written, so a
  // failed Keep leaves memory and file in step.
  std::vector<KeptNote> notes = notes_;
  note.id = nextId_++;
  notes.push_back(std::move(note));
  // A text of exactly the limit is accepted here as in Load, so Keep writes no file that Load
  // would then refuse for its size.
  if (KeptNotesText(&notes).size() > KEPT_FILE_LIMIT) {
    return KeepOutcome::TooLarge;
  }
  if (!Write(&notes)) {
    return KeepOutcome::NotWritten;
  }
  notes_ = std::move(notes);
  return KeepOutcome::Kept;
}

RemoveOutcome KeptNotes::Remove(std::uint64_t id) {
  const auto found = std::find_if(notes_.begin(), notes_.end(),
                                  [&](const KeptNote& note) { return note.id == id; });
  if (found == notes_.end()) {
    return RemoveOutcome::NoSuchNote;
  }
  std::vector<KeptNote> notes = notes_;
  // found points into notes_, not into the copy, so its index is carried over.
  notes.erase(notes.begin() + (found - notes_.begin()));
  if (Write(&notes)) {
    notes_ = std::move(notes);
    return RemoveOutcome::Removed;
  }
  // Gone from this run either way, so that it is not sent again.
  const bool marked = MarkInPlace(*found);
  // Must follow MarkInPlace, which still uses the note. The offsets of the remaining notes stay
  // right, since marking doesn't change the file's length.
  notes_.erase(found);
  return marked ? RemoveOutcome::MarkedInPlace : RemoveOutcome::NotWritten;
}

// The pointer leads into notes_ and is good only until the next Load, Keep or Remove; null when no
// note has the id.
const KeptNote* KeptNotes::Find(std::uint64_t id) const {
  const auto found = std::find_if(notes_.begin(), notes_.end(),
                                  [&](const KeptNote& note) { return note.id == id; });
  return found != notes_.end() ? &*found : nullptr;
}

bool KeptNotes::Write(std::vector<KeptNote>* notes) const {
  // KeptNotesText sets new offsets, which hold only for the new file; the caller's notes get them
  // after the rename has succeeded.
  std::vector<KeptNote> laidOut = *notes;
  const std::string text = KeptNotesText(&laidOut);
  const std::string temporary = path_ + ".new";
  // A temporary file left by an interrupted run would make the O_EXCL open below fail.
  unlink(temporary.c_str());
  const int descriptor = OpenRegular(temporary, O_WRONLY | O_CREAT | O_EXCL);
  if (descriptor < 0) {
    return false;
  }
  // The bytes are forced to disk before the rename, so that a crash can't leave the final name on
  // a file whose contents were not yet stored.
  const bool written = WriteAll(descriptor, text) && fsync(descriptor) == 0;
  const bool closed = close(descriptor) == 0;
  if (!written || !closed || rename(temporary.c_str(), path_.c_str()) != 0) {
    unlink(temporary.c_str());
    return false;
  }
  *notes = std::move(laidOut);
  return true;
}

bool KeptNotes::MarkInPlace(const KeptNote& note) const {
  const int descriptor = OpenRegular(path_, O_RDWR);
  if (descriptor < 0) {
    return false;
  }
  char state[4] = {};
  const auto offset = static_cast<off_t>(note.stateOffset);
  // The chain stops at the first failure: "sent" is written only if "wait" is really found at the
  // offset, so a file laid out differently by now is not overwritten in the wrong place.
  const bool marked = pread(descriptor, state, sizeof state, offset) == sizeof state &&
                      std::string_view(state, sizeof state) == WAITING &&
                      pwrite(descriptor, MARKED.data(), MARKED.size(), offset) ==
                          static_cast<ssize_t>(MARKED.size()) &&
                      fsync(descriptor) == 0;
  close(descriptor);
  return marked;
}
