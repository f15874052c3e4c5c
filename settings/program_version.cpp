// The version text both commands print.
#include "settings/program_version.h"

// Puts the caller's command name before a version and notice shared by all commands;
// JOTNET_VERSION must expand to a string.
const char* const PROGRAM_VERSION = JOTNET_VERSION;

std::string VersionText(std::string_view command) {
  std::string text(command);
  text.append(" (Jotnet/2) ").append(PROGRAM_VERSION).append("\n");
  // The adjacent literals join into one argument, so each needs its own line feed.
  text.append(
      "Copyright (C) 2026-2027 The Jotnet/2 developers\n"
      "License GPL-3.0-or-later: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
      "This is free software: you are free to change and redistribute it.\n"
      "There is NO WARRANTY, to the extent permitted by law.\n");
  return text;
}
