// The history's notes and the search over them.
#include "windows/note_history.h"

#include <algorithm>
#include <cassert>

namespace {

char Folded(char byte) {
  return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte;
}

std::string FoldedText(std::string_view text) {
  std::string folded(text);
  std::transform(folded.begin(), folded.end(), folded.begin(), Folded);
  return folded;
}

// A line end cannot be typed into the search field, so it keeps the
// fields apart: no word is found across two of them.
std::string SearchedText(const LoggedNote& note) {
  std::string text;
  text.reserve(note.who.size() + note.host.size() + note.text.size() + 2);
  text.append(note.who).append(1, '\n').append(note.host).append(1, '\n').append(note.text);
  return FoldedText(text);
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

// The search itself stays: query_ and words_ are not cleared, so Append filters the new notes by
// them.
void NoteHistory::Replace(std::vector<LoggedNote> notes) {
  notes_.clear();
  searched_.clear();
  shown_.clear();
  Append(std::move(notes));
}

std::size_t NoteHistory::Append(std::vector<LoggedNote> notes) {
  // Cutting the batch to its newest notes first also keeps drop, below, from exceeding
  // notes_.size().
  if (notes.size() > HISTORY_NOTES_LARGEST) {
    notes.erase(notes.begin(), notes.end() - static_cast<std::ptrdiff_t>(HISTORY_NOTES_LARGEST));
  }
  bool dropped = false;
  if (notes_.size() + notes.size() > HISTORY_NOTES_LARGEST) {
    // With 999,999 notes held and 3 added, drop is 2.
    const auto drop =
        static_cast<std::ptrdiff_t>(notes_.size() + notes.size() - HISTORY_NOTES_LARGEST);
    notes_.erase(notes_.begin(), notes_.begin() + drop);
    // A note and its searched text share one index, so both vectors must lose the same count from
    // the front.
    searched_.erase(searched_.begin(), searched_.begin() + drop);
    dropped = true;
  }
  const std::size_t first = notes_.size();
  for (LoggedNote& note : notes) {
    // The searched text is built before the move, which may leave the note's strings empty.
    searched_.push_back(SearchedText(note));
    notes_.push_back(std::move(note));
  }
  if (dropped) {
    // Every index moved: the search starts over.
    SearchAll();
    return shown_.size();
  }
  const std::size_t before = shown_.size();
  for (std::size_t i = first; i < notes_.size(); ++i) {
    if (Matches(static_cast<std::uint32_t>(i))) {
      // Indexes are added in rising order, which keeps shown_ oldest first.
      shown_.push_back(static_cast<std::uint32_t>(i));
    }
  }
  return shown_.size() - before;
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

const LoggedNote& NoteHistory::Shown(std::size_t row) const {
  assert(row < shown_.size());
  // With three notes shown, row 0 reads shown_[2] and row 2 reads shown_[0].
  return notes_[shown_[shown_.size() - 1 - row]];
}

bool NoteHistory::Matches(std::uint32_t note) const {
  const std::string& text = searched_[note];
  return std::all_of(words_.begin(), words_.end(), [&text](const std::string& word) {
    return text.find(word) != std::string::npos;
  });
}

void NoteHistory::SearchAll() {
  shown_.clear();
  for (std::size_t i = 0; i < notes_.size(); ++i) {
    if (Matches(static_cast<std::uint32_t>(i))) {
      shown_.push_back(static_cast<std::uint32_t>(i));
    }
  }
}
