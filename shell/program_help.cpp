// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/program_help.h"

#include "platform/win/help/help_manager.h"
#include "resources/resource_ids.h"

namespace {

// The build gives the installed place, relative to the installed program
// proper.
constexpr const char* PLACES[] = {HELP_LIBRARY, JOTNET_HELP_FROM_LIBEXECDIR};

// One try at a help instance over library; its return code in reason.
HWND TryHelpInstance(HAB hab, const char* library, ULONG* reason) {
  HELPINIT init;
  init.helpTableId = HELP_TABLE_MAIN;
  init.helpTableModule = NULLHANDLE;
  init.helpWindowTitle = "Jotnet/2";
  init.helpLibraryName = library;
  init.showPanelId = 0;
  const HWND help = WinCreateHelpInstance(hab, &init);
  *reason = init.ulReturnCode;
  if (help != 0 && init.ulReturnCode != 0) {
    WinDestroyHelpInstance(help);
    return 0;
  }
  return help;
}

}  // namespace

std::span<const char* const> HelpLibraryPlaces() {
  return PLACES;
}

HWND CreateProgramHelp(HAB hab, std::span<const char* const> libraries) {
  for (const char* library : libraries) {
    ULONG reason = 0;
    const HWND help = TryHelpInstance(hab, library, &reason);
    if (help != 0) {
      return help;
    }
    // Only a library that is not there sends the search on: a broken one is
    // the user's library, and help is unavailable.
    if (reason != HELP_ERROR_LIBRARY_MISSING) {
      break;
    }
  }
  WinAlarm(HWND_DESKTOP, WA_ERROR);
  return 0;
}

HWND CreateProgramHelp(HAB hab) {
  return CreateProgramHelp(hab, HelpLibraryPlaces());
}
