// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Reading help libraries; the format is described in help_library.h.
#include "platform/win/help/help_library.h"

#include <charconv>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/text/utf8.h"

namespace {

constexpr std::string_view kSignature = "JOTNET2-HELP 1";
constexpr std::string_view kPanelKeyword = ".panel";
constexpr ULONG kLargestPanelId = 65535;

// True when text is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF) and holds no NUL byte.
bool IsCleanUtf8(std::string_view text) {
  return text.find('\0') == std::string_view::npos && IsValidUtf8(text);
}

// Strips spaces and tabs only. The result is a view into the argument and lives no longer than its
// text.
std::string_view Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) {
    return {};
  }
  const std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// Joins the lines of a panel into paragraphs and list items.
std::string FormatPanelText(const std::vector<std::string_view>& lines) {
  std::string text;
  bool paragraphEnded = false;
  for (std::string_view line : lines) {
    line = Trim(line);
    if (line.empty()) {
      // Blank lines before the first text leave this false, and trailing ones set it with nothing
      // left to append, so neither reaches the result. Several blank lines in a row still make one
      // break.
      paragraphEnded = !text.empty();
      continue;
    }
    if (!text.empty()) {
      // The paragraph break is tested first, so a list item after a blank line gets "\n\n". The
      // lines "a", "b", "", "- c", "- d" become "a b\n\n- c\n- d".
      if (paragraphEnded) {
        text += "\n\n";
      } else if (line.starts_with("- ")) {
        text += '\n';
      } else {
        text += ' ';
      }
    }
    text += line;
    paragraphEnded = false;
  }
  return text;
}

// Splits ".panel <id> <title>"; false when the line is not of that form.
bool ParsePanelLine(std::string_view line, ULONG* id, std::string_view* title) {
  // The line must have passed IsPanelLine, which guarantees that the keyword is there to cut off.
  std::string_view rest = line.substr(kPanelKeyword.size());
  if (!rest.starts_with(' ')) {
    return false;
  }
  rest.remove_prefix(1);
  const std::size_t space = rest.find(' ');
  if (space == 0 || space == std::string_view::npos) {
    return false;
  }
  const std::string_view digits = rest.substr(0, space);
  ULONG value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The end check turns down an id such as "12a", where the conversion stops early without an
  // error; a number too big for ULONG sets the error instead.
  if (error != std::errc() || end != digits.data() + digits.size() || value == 0 ||
      value > kLargestPanelId) {
    return false;
  }
  *title = Trim(rest.substr(space + 1));
  *id = value;
  return !title->empty();
}

// A bare ".panel" counts, so that it is reported as a bad panel line, while ".panels" is ordinary
// text.
bool IsPanelLine(std::string_view line) {
  return line.starts_with(kPanelKeyword) &&
         (line.size() == kPanelKeyword.size() || line[kPanelKeyword.size()] == ' ');
}

}  // namespace

// Panels are collected in a local map and moved into panels_ only after the last check, so each
// early return leaves the library empty.
HelpLibraryProblem HelpLibrary::Parse(std::string_view text) {
  panels_.clear();
  if (text.size() > kMaxLibrarySize) {
    return {HelpLibraryError::kTooLarge, 0};
  }
  if (!IsCleanUtf8(text)) {
    return {HelpLibraryError::kBadEncoding, 0};
  }
  std::map<ULONG, HelpPanel> panels;
  bool signatureSeen = false;
  // Points into the map; std::map keeps its elements in place when others are inserted.
  HelpPanel* current = nullptr;
  int currentLine = 0;
  std::vector<std::string_view> body;
  // Closes the open panel and returns false if its text came out empty. With no panel open yet
  // there is nothing to close, and that counts as success.
  auto finishPanel = [&]() {
    if (current != nullptr) {
      current->text = FormatPanelText(body);
    }
    return current == nullptr || !current->text.empty();
  };

  int lineNumber = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      end = text.size();
    }
    std::string_view line = text.substr(start, end - start);
    // For a last line without LF this goes one past the size, which ends the loop; a final LF adds
    // no extra empty line.
    start = end + 1;
    ++lineNumber;
    if (line.ends_with('\r')) {
      line.remove_suffix(1);
    }
    // Skipped after being counted, so reported line numbers match the file. Inside a panel such a
    // line does not end the paragraph, and an indented '#' is text.
    if (line.starts_with('#')) {
      continue;
    }
    if (!signatureSeen) {
      if (Trim(line).empty()) {
        continue;
      }
      if (line != kSignature) {
        return {HelpLibraryError::kNoSignature, lineNumber};
      }
      signatureSeen = true;
      continue;
    }
    if (IsPanelLine(line)) {
      // The previous panel is closed before the new line is parsed, so if it is empty it is
      // reported first, at its own ".panel" line.
      if (!finishPanel()) {
        return {HelpLibraryError::kEmptyPanel, currentLine};
      }
      ULONG id = 0;
      std::string_view title;
      if (!ParsePanelLine(line, &id, &title)) {
        return {HelpLibraryError::kBadPanelLine, lineNumber};
      }
      const auto [entry, inserted] = panels.try_emplace(id);
      if (!inserted) {
        return {HelpLibraryError::kDuplicatePanel, lineNumber};
      }
      current = &entry->second;
      current->title = title;
      currentLine = lineNumber;
      body.clear();
    } else if (current != nullptr) {
      body.push_back(line);
    } else if (!Trim(line).empty()) {
      return {HelpLibraryError::kTextOutsidePanel, lineNumber};
    }
  }
  if (!signatureSeen) {
    return {HelpLibraryError::kNoSignature, 0};
  }
  // No ".panel" line follows the last panel, so it is closed here.
  if (!finishPanel()) {
    return {HelpLibraryError::kEmptyPanel, currentLine};
  }
  if (panels.empty()) {
    return {HelpLibraryError::kNoPanels, 0};
  }
  panels_ = std::move(panels);
  return {};
}

HelpLibraryProblem HelpLibrary::Load(const std::string& path) {
  panels_.clear();
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                       &std::fclose);
  if (!file) {
    return {HelpLibraryError::kNotFound, 0};
  }
  // One byte more than the limit tells a file that is too large from one
  // that just fits.
  std::string text(kMaxLibrarySize + 1, '\0');
  const std::size_t size = std::fread(text.data(), 1, text.size(), file.get());
  // A short read is normal for a file below the limit; only the stream's error flag tells a failed
  // read from the end of the file.
  if (std::ferror(file.get()) != 0) {
    return {HelpLibraryError::kNotFound, 0};
  }
  text.resize(size);
  return Parse(text);
}

// The pointer refers into panels_, so the next Parse or Load, which clears the map, invalidates
// it.
const HelpPanel* HelpLibrary::FindPanel(ULONG id) const {
  const auto found = panels_.find(id);
  return found == panels_.end() ? nullptr : &found->second;
}
