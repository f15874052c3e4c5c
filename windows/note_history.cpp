// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The history's index of notes and the search over them.
#include "windows/note_history.h"

#include <algorithm>
#include <cassert>
#include <cstdio>

namespace {

char Folded(char byte) {
  return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte;
}

std::string FoldedText(std::string_view text) {
  std::string folded(text);
  std::transform(folded.begin(), folded.end(), folded.begin(), Folded);
  return folded;
}

// Whether text holds word (in ASCII lower case), case ignored for ASCII
// letters.
bool Holds(std::string_view text, const std::string& word) {
  return std::search(text.begin(), text.end(), word.begin(), word.end(),
                     [](char a, char b) { return Folded(a) == b; }) != text.end();
}

// Whether every word is in the note's person, host or text; no word is
// found across two of them.
bool HoldsEveryWord(const LoggedNote& note, const std::vector<std::string>& words) {
  return std::all_of(words.begin(), words.end(), [&note](const std::string& word) {
    return Holds(note.who, word) || Holds(note.host, word) || Holds(note.text, word);
  });
}

// Runs of blanks make no empty words: "  Ann  bo" gives "ann" and "bo". A query that is empty or
// all blanks gives no words, which Matches takes as a match for every note.
std::vector<std::string> Words(std::string_view query) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < query.size()) {
    const std::size_t start = query.find_first_not_of(' ', at);
    if (start == std::string_view::npos) {
      break;
    }
    // The last word may have no blank after it; find then returns npos, and min brings that down
    // to the query's end.
    const std::size_t end = std::min(query.find(' ', start), query.size());
    words.push_back(FoldedText(query.substr(start, end - start)));
    at = end;
  }
  return words;
}

// "YYYY-MM-DD hh:mm:ss" as the number YYYYMMDDhhmmss, and back.
std::uint64_t PackedTime(const std::string& time) {
  std::uint64_t packed = 0;
  for (const char c : time) {
    if (c >= '0' && c <= '9') {
      packed = packed * 10 + static_cast<std::uint64_t>(c - '0');
    }
  }
  return packed;
}

std::string TimeText(std::uint64_t packed) {
  if (packed == 0) {
    return {};
  }
  char text[40];
  std::snprintf(text, sizeof text, "%04llu-%02llu-%02llu %02llu:%02llu:%02llu",
                static_cast<unsigned long long>(packed / 10000000000ULL),
                static_cast<unsigned long long>(packed / 100000000ULL % 100),
                static_cast<unsigned long long>(packed / 1000000ULL % 100),
                static_cast<unsigned long long>(packed / 10000ULL % 100),
                static_cast<unsigned long long>(packed / 100ULL % 100),
                static_cast<unsigned long long>(packed % 100));
  return text;
}

// What a note kept whole costs, roughly: its parts and the heap behind
// its texts.
std::size_t CostOf(const LoggedNote& note) {
  return sizeof(LoggedNote) + note.who.size() + note.host.size() + note.text.size();
}

}  // namespace

const char* LoggedNoteKindText(LoggedNoteKind kind) {
  switch (kind) {
    case LoggedNoteKind::Sent:
      return "Sent";
    case LoggedNoteKind::Received:
      return "Received";
    case LoggedNoteKind::AutoReply:
      return "AutoReply";
    case LoggedNoteKind::Other:
      break;
  }
  return "";
}

std::string_view FirstLine(std::string_view text) {
  return text.substr(0, text.find_first_of("\r\n"));
}

std::string CutNoteText(std::uint64_t length) {
  return "[Too long to show whole: the entry holds " + std::to_string(length) +
         " bytes; its start is shown.]";
}

NoteHistory::NoteHistory(EntryReader reader, std::size_t keptBytesLargest)
    : reader_(std::move(reader)), keptBytesLargest_(keptBytesLargest) {}

void NoteHistory::Replace(std::vector<LoggedNote> notes) {
  // Swapped with empty ones, so that their memory goes back.
  std::vector<Row>().swap(rows_);
  std::vector<std::uint32_t>().swap(shown_);
  firstKept_ = 0;
  keptBytes_ = 0;
  Append(std::move(notes));
}

std::size_t NoteHistory::Append(std::vector<LoggedNote> notes) {
  if (notes.size() > HISTORY_NOTES_LARGEST) {
    notes.erase(notes.begin(), notes.end() - static_cast<std::ptrdiff_t>(HISTORY_NOTES_LARGEST));
  }
  bool dropped = false;
  if (rows_.size() + notes.size() > HISTORY_NOTES_LARGEST) {
    const std::size_t drop = rows_.size() + notes.size() - HISTORY_NOTES_LARGEST;
    for (std::size_t i = firstKept_; i < drop; ++i) {
      keptBytes_ -= CostOf(*rows_[i].kept);
    }
    rows_.erase(rows_.begin(), rows_.begin() + static_cast<std::ptrdiff_t>(drop));
    firstKept_ = firstKept_ > drop ? firstKept_ - drop : 0;
    dropped = true;
  }
  const std::size_t first = rows_.size();
  for (LoggedNote& note : notes) {
    Row row{note.offset, note.length, PackedTime(note.time), note.kind, note.cut, nullptr};
    std::string().swap(note.time);
    keptBytes_ += CostOf(note);
    row.kept = std::make_unique<LoggedNote>(std::move(note));
    rows_.push_back(std::move(row));
  }
  LetGoOfOldKept();
  if (dropped) {
    // Every index moved: the search starts over.
    SearchAll();
    return shown_.size();
  }
  const std::size_t before = shown_.size();
  for (std::size_t i = first; i < rows_.size(); ++i) {
    if (Matches(static_cast<std::uint32_t>(i))) {
      shown_.push_back(static_cast<std::uint32_t>(i));
    }
  }
  return shown_.size() - before;
}

// Past the bound of memory, the oldest notes kept whole are let go of:
// they are read back from the log when needed. Without a reader to read
// them back, every note stays.
void NoteHistory::LetGoOfOldKept() {
  if (!reader_) {
    return;
  }
  while (keptBytes_ > keptBytesLargest_ && firstKept_ < rows_.size()) {
    Row& row = rows_[firstKept_++];
    keptBytes_ -= CostOf(*row.kept);
    row.kept.reset();
  }
}

void NoteHistory::Search(std::string_view query) {
  // A query that goes on from the last one lets through no note that the
  // last one held back: only the notes shown need a look.
  const bool narrower = !query_.empty() && query.starts_with(query_);
  query_ = std::string(query);
  words_ = Words(query);
  if (!narrower) {
    SearchAll();
    return;
  }
  // Going from "an" to "ann b" still requires "an", since each old word begins a new one. Erasing
  // keeps the order of the rest.
  std::erase_if(shown_, [this](std::uint32_t note) { return !Matches(note); });
}

LoggedNote NoteHistory::NoteOf(const Row& row) const {
  if (row.kept != nullptr) {
    LoggedNote note = *row.kept;
    note.time = TimeText(row.time);
    return note;
  }
  // Of an entry too long to keep, its start is enough to show.
  const std::uint64_t wanted =
      row.cut ? std::min<std::uint64_t>(row.length, LOGGED_TEXT_LONGEST + 4096) : row.length;
  std::string text;
  LoggedNote note;
  if (reader_ && reader_(row.offset, wanted, &text)) {
    note = ReadLoggedNote(text);
  }
  note.kind = row.kind;
  note.time = TimeText(row.time);
  note.offset = row.offset;
  note.length = row.length;
  note.cut = note.cut || row.cut;
  return note;
}

LoggedNote NoteHistory::Shown(std::size_t row) const {
  assert(row < shown_.size());
  return NoteOf(rows_[shown_[shown_.size() - 1 - row]]);
}

bool NoteHistory::Matches(std::uint32_t note) const {
  if (words_.empty()) {
    return true;
  }
  const Row& row = rows_[note];
  return row.kept != nullptr ? HoldsEveryWord(*row.kept, words_)
                             : HoldsEveryWord(NoteOf(row), words_);
}

void NoteHistory::SearchAll() {
  shown_.clear();
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (Matches(static_cast<std::uint32_t>(i))) {
      shown_.push_back(static_cast<std::uint32_t>(i));
    }
  }
}
