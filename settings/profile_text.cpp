// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The profile file's format: finding and rewriting key lines in a section.
#include "settings/profile_text.h"

#include <cassert>
#include <initializer_list>

namespace {

// One line of the file: raw holds every byte including the line end, text
// the same without the line end ("\n" or "\r\n").
struct ProfileLine {
  std::string_view raw;
  std::string_view text;
};

// Walks the lines of a text front to back.
class LineCursor {
 public:
  explicit LineCursor(std::string_view content) : rest_(content) {}

  bool Next(ProfileLine* line) {
    if (rest_.empty()) {
      return false;
    }
    const std::size_t feed = rest_.find('\n');
    const std::size_t length = feed == std::string_view::npos ? rest_.size() : feed + 1;
    line->raw = rest_.substr(0, length);
    line->text = line->raw;
    if (!line->text.empty() && line->text.back() == '\n') {
      line->text.remove_suffix(1);
      if (!line->text.empty() && line->text.back() == '\r') {
        line->text.remove_suffix(1);
      }
    }
    rest_.remove_prefix(length);
    return true;
  }

  std::string_view Rest() const { return rest_; }

 private:
  std::string_view rest_;
};

char FoldCase(char letter) {
  return letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : letter;
}

// Whether text begins with prefix, letters compared without regard to case.
bool StartsWithFolded(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) {
    return false;
  }
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (FoldCase(text[i]) != FoldCase(prefix[i])) {
      return false;
    }
  }
  return true;
}

// Only the space character counts as leading blank.
std::string_view SkipSpaces(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

bool IsHeaderLine(std::string_view skipped) {
  return !skipped.empty() && skipped[0] == '[';
}

bool MatchesHeader(std::string_view skipped, std::string_view header) {
  return IsHeaderLine(skipped) && StartsWithFolded(skipped, header);
}

// Blank: nothing left after the spaces, or a line end comes next. Taken on
// the raw line so that a lone carriage return counts too.
bool IsBlankLine(std::string_view rawSkipped) {
  return rawSkipped.empty() || rawSkipped[0] == '\r' || rawSkipped[0] == '\n';
}

bool HoldsLineEnd(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

// The writer's layout of what it adds. A line of its own goes on a line of
// its own even when the text before it ended without a line feed, and ends
// with the platform's line feed.
void AppendLine(std::string* text, std::initializer_list<std::string_view> pieces) {
  if (!text->empty() && text->back() != '\n') {
    text->push_back('\n');
  }
  for (const std::string_view piece : pieces) {
    text->append(piece);
  }
  text->push_back('\n');
}

void AppendKeyLine(std::string* text, std::string_view key, std::string_view value) {
  AppendLine(text, {"  ", key, "=", value});
}

// Closes a section that the writer made or added a last key to.
void AppendClosingLine(std::string* text) {
  AppendLine(text, {});
}

// Builds the rewritten file.
class ProfileOutput {
 public:
  explicit ProfileOutput(std::string* out) : out_(out) { out_->clear(); }

  void Copy(std::string_view raw) { out_->append(raw); }
  void WriteKeyLine(std::string_view key, std::string_view value) {
    AppendKeyLine(out_, key, value);
  }
  void WriteClosingLine() { AppendClosingLine(out_); }
  void WriteSection(std::string_view section, std::string_view key, std::string_view value) {
    AppendProfileSection(out_, section, {{key, value}});
  }

 private:
  std::string* out_;
};

}  // namespace

std::string ProfileHeaderText(std::string_view section) {
  if (!section.empty() && section[0] == '[') {
    return std::string(section);
  }
  std::string header;
  header.reserve(section.size() + 2);
  header.append("[").append(section).append("]");
  return header;
}

void AppendProfileSection(std::string* text, std::string_view section,
                          const std::vector<ProfileKeyValue>& keys) {
  AppendLine(text, {ProfileHeaderText(section)});
  for (const ProfileKeyValue& key : keys) {
    AppendKeyLine(text, key.first, key.second);
  }
  AppendClosingLine(text);
}

bool WalkProfileSection(std::string_view content, std::string_view section,
                        const std::function<bool(const ProfileKeyLine&)>& visit) {
  const std::string header = ProfileHeaderText(section);
  LineCursor cursor(content);
  ProfileLine line;
  while (cursor.Next(&line)) {
    if (!MatchesHeader(SkipSpaces(line.text), header)) {
      continue;
    }
    // The reader's section runs to the next header; blank lines do not end it.
    while (cursor.Next(&line)) {
      const std::string_view skipped = SkipSpaces(line.text);
      if (IsHeaderLine(skipped)) {
        break;
      }
      const std::size_t equals = line.text.find('=');
      if (equals == std::string_view::npos) {
        continue;
      }
      if (!visit(ProfileKeyLine{skipped, line.text.substr(equals + 1)})) {
        break;
      }
    }
    return true;
  }
  return false;
}

bool KeyLineMatches(const ProfileKeyLine& line, std::string_view key) {
  return StartsWithFolded(line.text, key);
}

int FindProfileValue(std::string_view content, std::string_view section, std::string_view key,
                     std::string* value) {
  bool found = false;
  const bool hasSection = WalkProfileSection(content, section, [&](const ProfileKeyLine& line) {
    if (!KeyLineMatches(line, key)) {
      return true;
    }
    value->assign(line.value);
    found = true;
    return false;
  });
  if (!hasSection) {
    return PROFILE_NO_SECTION;
  }
  return found ? PROFILE_FOUND : PROFILE_NO_KEY;
}

bool ProfileUpdateIsValid(std::string_view section, std::string_view key, std::string_view value) {
  if (HoldsLineEnd(section) || HoldsLineEnd(key) || HoldsLineEnd(value)) {
    return false;
  }
  if (key.empty()) {
    return value.empty();
  }
  return key[0] != ' ' && key[0] != '[' && key[0] != ';' && key.find('=') == std::string_view::npos;
}

int UpdateProfileText(std::string_view content, std::string_view section, std::string_view key,
                      std::string_view value, std::string* updated) {
  assert(ProfileUpdateIsValid(section, key, value));
  const std::string header = ProfileHeaderText(section);
  ProfileOutput output(updated);
  LineCursor cursor(content);
  ProfileLine line;
  int result = PROFILE_NO_SECTION;
  while (result == PROFILE_NO_SECTION && cursor.Next(&line)) {
    if (!MatchesHeader(SkipSpaces(line.text), header)) {
      output.Copy(line.raw);
      continue;
    }
    // An empty key removes the section: its header and its lines go.
    if (!key.empty()) {
      output.Copy(line.raw);
    }
    result = PROFILE_NO_KEY;
    // The writer's section ends at its first blank line or at the next header.
    while (cursor.Next(&line)) {
      const std::string_view skipped = SkipSpaces(line.raw);
      if (IsHeaderLine(skipped) || IsBlankLine(skipped)) {
        if (!value.empty()) {
          output.WriteKeyLine(key, value);
        }
        if (IsHeaderLine(skipped) || !value.empty()) {
          output.Copy(line.raw);
        }
        result = PROFILE_FOUND;
        break;
      }
      if (!key.empty() && skipped[0] != ';' && StartsWithFolded(skipped, key)) {
        if (!value.empty()) {
          output.WriteKeyLine(key, value);
        }
        result = PROFILE_FOUND;
        break;
      }
      if (!key.empty()) {
        output.Copy(line.raw);
      }
    }
  }
  if (!key.empty() && !value.empty()) {
    if (result == PROFILE_NO_KEY) {
      output.WriteKeyLine(key, value);
      output.WriteClosingLine();
    } else if (result == PROFILE_NO_SECTION) {
      output.WriteSection(section, key, value);
    }
  }
  output.Copy(cursor.Rest());
  return result;
}
