// The program's help instance: help table 1, the window title "Jotnet/2"
// and the help library beside the program.
#pragma once

#include "platform/win/pmwin.h"

constexpr const char* HELP_LIBRARY = "jotnet2.hlp";

// Creates the help instance over library. When the help manager gives no
// instance or reports an error, sounds one error alarm, destroys what was
// made and returns 0: the program then runs without help.
HWND CreateProgramHelp(HAB hab, const char* library = HELP_LIBRARY);
