// The process-wide values fixed before the window system starts: where the
// program keeps its files, which port it serves and which profile section
// holds its settings.
#pragma once

#include <string>
#include <vector>

#include "settings/port_number.h"  // LOWEST_PORT, HIGHEST_PORT.

struct StartupValues {
  std::string programDir;   // The logs' folder: ends with '/', or empty.
  std::string profilePath;  // The profile folder + "Jotnet2.INI".
  std::string portText;     // "6711" unless the command line gives a port.
  std::string mainSection;  // "Jotnet/2", or "Jotnet/2_" + port text.
  // One line per file moved from the old data folder at this start, for
  // the debug log once the settings are read; usually none.
  std::vector<std::string> movedFiles{};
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

// Where a copy keeps its files: each folder ends with '/', or is empty (the
// current folder).
struct FilePlaces {
  std::string profileDir;               // The profile and the window-position store.
  std::string logDir;                   // The note log and the debug log.
  std::vector<std::string> movedFiles;  // As in StartupValues.
};

// The places for the executable at programPath. A program that keeps its
// files beside itself (keepsFilesBeside says so of its folder, up to and
// including the last '/', whatever its length) keeps them all there. Any
// other, and one without an absolute path, keeps the profile in the user's
// configuration folder and the logs in the user's state folder
// (UserFolder), so that they never land in whatever folder the program was
// started from; files it finds in the old data folder are moved there
// first (MoveOldUserFiles). A folder that cannot be had leaves the
// program's own folder in its place (not writable), or empty for a path
// that is not absolute.
FilePlaces ChooseFilePlaces(const char* programPath,
                            bool (*keepsFilesBeside)(const std::string& dir));

// The user's folders by the XDG base directories, each the program's own
// folder under the base ("jotnet2"), or for the old data folder "Jotnet2".
enum class UserFolderKind {
  Config,   // $XDG_CONFIG_HOME, else $HOME/.config
  State,    // $XDG_STATE_HOME, else $HOME/.local/state
  OldData,  // $XDG_DATA_HOME, else $HOME/.local/share: where earlier copies kept everything
};

// The folder of that kind, ending with '/' (only an absolute XDG variable
// counts); empty when neither variable nor HOME gives one. With make, a
// missing folder is made, the last level readable by the user alone, and
// the result is empty when it cannot be made or written.
std::string UserFolder(UserFolderKind kind, bool make);

// Moves the profile and the window-position store into profileDir and the
// logs into logDir from oldDir,
// each only when it is a regular file there and none of its name is in
// the new place yet, so that nothing is overwritten and a second start
// moves nothing; nothing goes to an empty (unknown) folder. The old folder
// goes when it is left empty. Returns one line per file moved.
std::vector<std::string> MoveOldUserFiles(const std::string& oldDir, const std::string& profileDir,
                                          const std::string& logDir);

// The window-position store's file, beside the profile in force.
std::string PositionStorePath();

// Why this copy cannot serve the port it would listen on, in words for the
// user; empty when it can. The port is the one the main window reads: the
// value of "Socket" in MainSection, defaulting to the port text, read as
// ParsePort reads a LeadingNumber. One outside LOWEST_PORT to HIGHEST_PORT
// is refused, never cut to 16 bits (99999 would listen on 34463). For the
// values in force.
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
