// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Name forms and the sort order of display names.
#include "settings/name_forms.h"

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
