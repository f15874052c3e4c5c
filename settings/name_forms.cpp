// Name forms, the sort order of display names and field cuts.
#include "settings/name_forms.h"

namespace {

bool IsContinuationByte(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// The length of the UTF-8 sequence that lead begins, or 0 when lead cannot
// begin one.
std::size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) {
    return 2;
  }
  if (lead >= 0xE0 && lead <= 0xEF) {
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    return 4;
  }
  return 0;
}

}  // namespace

std::string ToLastNameFirst(std::string_view name) {
  const std::size_t blank = name.rfind(' ');
  if (blank == std::string_view::npos) {
    return std::string(name);
  }
  std::string result(name.substr(blank + 1));
  result.append(", ").append(name.substr(0, blank));
  return result;
}

std::string ToFirstNameFirst(std::string_view displayName) {
  const std::size_t comma = displayName.rfind(',');
  if (comma == std::string_view::npos) {
    return std::string(displayName);
  }
  // The comma and the blank that ToLastNameFirst puts after it are dropped.
  const std::size_t first = comma + 2;
  std::string result(first < displayName.size() ? displayName.substr(first) : std::string_view());
  result.append(" ").append(displayName.substr(0, comma));
  return result;
}

int CompareDisplayNames(const char* a, const char* b) {
  const auto* left = reinterpret_cast<const unsigned char*>(a);
  const auto* right = reinterpret_cast<const unsigned char*>(b);
  while (*right != 0 && *left == *right) {
    ++left;
    ++right;
  }
  return static_cast<int>(*left) - static_cast<int>(*right);
}

std::string_view CutText(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) {
    return text;
  }
  // Find the byte that would begin the character the cut falls into.
  std::size_t continuations = 0;
  while (continuations < 3 && continuations < limit &&
         IsContinuationByte(static_cast<unsigned char>(text[limit - 1 - continuations]))) {
    ++continuations;
  }
  if (continuations == limit) {
    return text.substr(0, limit);
  }
  const std::size_t lead = limit - 1 - continuations;
  const std::size_t length = SequenceLength(static_cast<unsigned char>(text[lead]));
  if (length <= continuations + 1 || lead + length > text.size()) {
    return text.substr(0, limit);
  }
  for (std::size_t i = limit; i < lead + length; ++i) {
    if (!IsContinuationByte(static_cast<unsigned char>(text[i]))) {
      return text.substr(0, limit);
    }
  }
  return text.substr(0, lead);
}
