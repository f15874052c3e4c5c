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

// Works the values out from the running program's path (RunningProgramPath)
// and the command line; the caller puts them in force with
// SetStartupValues. The first command-line word plays no part: how the
// program was started (by name through PATH, by a relative path, through a
// link) does not move its files.
StartupValues PrepareStartup(int argc, const char* const* argv);

// The same for a given program path, which takes the place of the running
// program's (tests).
//
// A port argument longer than 11 characters is refused as if it were not
// there, and so is a "Socket" value longer than 127 characters; neither is
// ever cut into a different port.
StartupValues PrepareStartup(const char* programPath, int argc, const char* const* argv);

// The path of the running program's executable as the system reports it
// (links resolved), or empty when the system does not say.
std::string RunningProgramPath();

// The program directory for the executable at programPath: its folder, up
// to and including the last '/', whatever its length. When that folder is
// not writable, or the path is not an absolute one, the user's data folder
// of UserDataProgramDir takes its place, so that settings and logs are kept
// and never land in whatever folder the program was started from. Only when
// neither can be had is the result the folder as it is (not writable), or
// empty (the current folder) for a path that is not absolute.
std::string ChooseProgramDir(const char* programPath, bool (*isWritable)(const std::string& dir));

// The user's data folder for the program: $XDG_DATA_HOME/Jotnet2/ (an
// absolute XDG_DATA_HOME only), else $HOME/.local/share/Jotnet2/; made when
// missing, the last level readable by the user alone. Empty when it cannot
// be had.
std::string UserDataProgramDir();

// The range of TCP ports a copy can listen on.
constexpr int LOWEST_PORT = 1;
constexpr int HIGHEST_PORT = 65535;

// Why this copy cannot serve the port it would listen on, in words for the
// user; empty when it can. The port is the one the main window reads: the
// value of "Socket" in MainSection, defaulting to the port text, as a
// decimal number. One outside LOWEST_PORT to HIGHEST_PORT is refused, never
// cut to 16 bits (99999 would listen on 34463). For the values in force.
std::string ListenPortRefusal();
// That port, or 0 when ListenPortRefusal refuses it.
int StartupListenPort();

// The values in force; set once at start-up (tests may set them again while
// no other thread runs).
void SetStartupValues(const StartupValues& values);
const std::string& ProgramDir();
const std::string& ProfilePath();
const std::string& PortText();
const std::string& MainSection();
