#include "shell/program_help.h"

#include "resources/resource_ids.h"

HWND CreateProgramHelp(HAB hab, const char* library) {
  HELPINIT init;
  init.helpTableId = HELP_TABLE_MAIN;
  init.helpTableModule = NULLHANDLE;
  init.helpWindowTitle = "Jotnet/2";
  init.helpLibraryName = library;
  init.showPanelId = 0;
  const HWND help = WinCreateHelpInstance(hab, &init);
  if (help != 0 && init.ulReturnCode == 0) {
    return help;
  }
  WinAlarm(HWND_DESKTOP, WA_ERROR);
  if (help != 0) {
    WinDestroyHelpInstance(help);
  }
  return 0;
}
