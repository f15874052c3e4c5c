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

// Works the values out from the command line and the profile file.
StartupValues PrepareStartup(int argc, const char* const* argv);

// The values in force; set once at start-up (tests may set them again while
// no other thread runs).
void SetStartupValues(const StartupValues& values);
const std::string& ProgramDir();
const std::string& ProfilePath();
const std::string& PortText();
const std::string& MainSection();
