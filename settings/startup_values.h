// The process-wide values fixed before the window system starts: where the
// program keeps its files, which port it serves and which profile section
// holds its settings.
#pragma once

#include <string>

struct StartupValues {
  std::string programDir;   // Ends with '/', or empty.
  std::string profilePath;  // programDir + "Jotnet2.INI".
  std::string portText;     // "6711" unless the command line gives a port.
  std::string mainSection;  // "Jotnet/2", or "Jotnet/2_" + port text.
};

// Works the values out from the command line and the profile file; the
// caller puts them in force with SetStartupValues.
//
// A port argument longer than 11 characters is refused as if it were not
// there, and so is a "Socket" value longer than 127 characters; a program
// directory that would make ProfilePath longer than 255 characters is
// refused as if the path had no directory part. Neither is ever cut into a
// different port or path.
StartupValues PrepareStartup(int argc, const char* const* argv);

// Step 1 of PrepareStartup: the program's path up to and including its last
// '/', or empty (no directory part, or too long). When that directory (the
// current one for an empty result) is not writable, the user's data folder
// of UserDataProgramDir takes its place, so that settings and logs are kept.
std::string ChooseProgramDir(const char* programPath, bool (*isWritable)(const std::string& dir));

// The user's data folder for the program: $XDG_DATA_HOME/Jotnet2/ (an
// absolute XDG_DATA_HOME only), else $HOME/.local/share/Jotnet2/; made when
// missing, the last level readable by the user alone. Empty when it cannot
// be had or would make ProfilePath too long.
std::string UserDataProgramDir();

// The values in force; set once at start-up (tests may set them again while
// no other thread runs).
void SetStartupValues(const StartupValues& values);
const std::string& ProgramDir();
const std::string& ProfilePath();
const std::string& PortText();
const std::string& MainSection();
