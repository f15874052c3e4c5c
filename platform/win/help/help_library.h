// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Public to tests: a help library, the numbered help panels of a program,
// read from a text file of our own format. The tests read the library that
// ships with the program through it.
//
// The format, line by line (lines end in LF, an optional CR before it is
// dropped; the file is UTF-8 and holds no NUL byte):
//
//   # a comment line, anywhere in the file; it is ignored
//   JOTNET2-HELP 1
//   .panel 1000 The main window
//   The panel's text. Consecutive lines form one paragraph and are joined
//   with single spaces, so the source can be wrapped at any width.
//
//   A blank line starts a new paragraph.
//   - A line that begins with "- " starts an item of a list on a line of
//     its own; the lines after it continue the item.
//
// The first line that is not a comment must be the signature
// "JOTNET2-HELP 1". Each ".panel" line starts a panel: a decimal panel id
// from 1 to 65535, one space, and the panel's title, which must not be
// empty. Every following line up to the next ".panel" line belongs to the
// panel's text; leading and trailing blank lines are dropped and the text
// must not end up empty. A panel id may appear only once, there must be at
// least one panel, and the whole file is at most kMaxLibrarySize bytes.
// Anything else makes the library broken as a whole: a help library is
// either read completely or not used at all.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

#include "platform/types.h"

enum class HelpLibraryError {
  kNone,
  kNotFound,          // The file cannot be opened or read.
  kTooLarge,          // More than kMaxLibrarySize bytes.
  kBadEncoding,       // Not UTF-8, or a NUL byte.
  kNoSignature,       // The first line is not the signature.
  kTextOutsidePanel,  // Text between the signature and the first panel.
  kBadPanelLine,      // A ".panel" line without a valid id and a title.
  kDuplicatePanel,    // A panel id given twice.
  kEmptyPanel,        // A panel without text.
  kNoPanels,          // No panel at all.
};

// What went wrong while reading a library, and on which line (1-based; 0
// when the problem is not tied to one line).
struct HelpLibraryProblem {
  HelpLibraryError error = HelpLibraryError::kNone;
  int line = 0;

  bool ok() const { return error == HelpLibraryError::kNone; }
};

struct HelpPanel {
  std::string title;
  std::string text;  // Paragraphs separated by "\n\n", list items by "\n".
};

class HelpLibrary {
 public:
  static constexpr std::size_t kMaxLibrarySize = 1024 * 1024;

  // Reads a library from its text. On success the library holds exactly the
  // panels read; on failure it is left empty.
  HelpLibraryProblem Parse(std::string_view text);

  // Reads the library file at path (as given: relative paths are relative to
  // the current directory).
  HelpLibraryProblem Load(const std::string& path);

  // The panel with the given id, or nullptr when there is none.
  const HelpPanel* FindPanel(ULONG id) const;

  std::size_t PanelCount() const { return panels_.size(); }
  const std::map<ULONG, HelpPanel>& Panels() const { return panels_; }

 private:
  std::map<ULONG, HelpPanel> panels_;
};
