// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The states of kept notes, by the note they were logged as.
#include "windows/kept_note_states.h"

#include <map>
#include <tuple>

#include "platform/win/pmwin.h"
#include "resources/resource_ids.h"

namespace {

using NoteKey = std::tuple<std::string, std::string, std::string>;

// Bounded by the kept notes' own bound over a run: each note kept is one
// entry, and a run keeps at most as many as it is sent.
std::map<NoteKey, KeptNoteState>& States() {
  static std::map<NoteKey, KeptNoteState> states;
  return states;
}

// The log keeps a note's line ends as CR LF, whatever the note held.
std::string AsLogged(const std::string& text) {
  std::string logged;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
      logged += '\r';
    }
    logged += text[i];
  }
  return logged;
}

}  // namespace

void SetKeptNoteState(const std::string& name, const std::string& host, const std::string& text,
                      KeptNoteState state) {
  States()[{name, host, text}] = state;
  const HWND history = WinWindowFromID(HWND_DESKTOP, DLG_HISTORY);
  if (history != 0) {
    WinInvalidateRect(history, nullptr, 1);
  }
}

const char* KeptNoteStateText(const LoggedNote& note) {
  if (note.kind != LoggedNoteKind::Sent || States().empty()) {
    return nullptr;
  }
  auto found = States().find({note.who, note.host, note.text});
  if (found == States().end()) {
    for (auto entry = States().begin(); entry != States().end() && found == States().end();
         ++entry) {
      const auto& [name, host, text] = entry->first;
      if (name == note.who && host == note.host && AsLogged(text) == note.text) {
        found = entry;
      }
    }
  }
  if (found == States().end()) {
    return nullptr;
  }
  switch (found->second) {
    case KeptNoteState::Waiting:
      return "Waiting";
    case KeptNoteState::Delivered:
      return "Delivered";
    case KeptNoteState::GivenUp:
      return "Given up";
    case KeptNoteState::Unanswered:
      return "No answer";
  }
  return nullptr;
}
