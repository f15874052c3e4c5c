// The values fixed before the window system starts: program directory,
// profile path, port text and settings section.
#include "settings/startup_values.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "settings/profile.h"
#include "settings/settings.h"

namespace {

constexpr const char* DEFAULT_PORT_TEXT = "6711";
constexpr const char* BASE_SECTION = "Jotnet/2";
constexpr const char* PROFILE_NAME = "Jotnet2.INI";
constexpr const char* DATA_FOLDER = "Jotnet2";

constexpr std::size_t PORT_ARGUMENT_LIMIT = 11;
// The start-up port text holds 127 characters; the "Socket" value is read
// with room for more so that a longer one is seen and refused, not cut.
constexpr std::size_t START_PORT_TEXT_LIMIT = 127;
constexpr std::size_t SOCKET_READ_CAPACITY = 256;
// The main window reads the listening port's "Socket" value into a text of
// this capacity; the check reads it the same way, so that both see one port.
constexpr std::size_t LISTEN_PORT_CAPACITY = 255;

// The system's link to the running program's executable.
constexpr const char* RUNNING_PROGRAM_LINK = "/proc/self/exe";
// A path longer than this is not believed.
constexpr std::size_t RUNNING_PROGRAM_PATH_LIMIT = 1 << 16;

StartupValues DefaultValues() {
  return StartupValues{"", PROFILE_NAME, DEFAULT_PORT_TEXT, BASE_SECTION};
}

StartupValues& Current() {
  static StartupValues values = DefaultValues();
  return values;
}

bool DirectoryIsWritable(const std::string& dir) {
  return access(dir.empty() ? "." : dir.c_str(), W_OK | X_OK) == 0;
}

// An installed program (its help library in ../share/jotnet2/ rather than
// beside it) keeps its files in the user's data folder even where its folder
// can be written, as it can by root: a system folder is no place for one
// user's profile and logs.
bool IsInstalledProgramDir(const std::string& dir) {
  struct stat status {};
  return !dir.empty() && stat((dir + "jotnet2.hlp").c_str(), &status) != 0 &&
         stat((dir + "../share/jotnet2/jotnet2.hlp").c_str(), &status) == 0;
}

bool KeepsFilesBesideTheProgram(const std::string& dir) {
  return DirectoryIsWritable(dir) && !IsInstalledProgramDir(dir);
}

std::string WithoutTrailingSeparators(std::string path) {
  while (path.size() > 1 && path.back() == '/') {
    path.pop_back();
  }
  return path;
}

// The base of the user's data folders by the XDG rules, or empty.
std::string DataHome() {
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (dataHome != nullptr && dataHome[0] == '/') {
    return WithoutTrailingSeparators(dataHome);
  }
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') {
    return WithoutTrailingSeparators(home) + "/.local/share";
  }
  return {};
}

bool IsDigit(char letter) {
  return letter >= '0' && letter <= '9';
}

}  // namespace

std::string UserDataProgramDir() {
  const std::string base = DataHome();
  if (base.empty()) {
    return {};
  }
  std::string dir = base;
  if (dir.back() != '/') {
    dir.push_back('/');
  }
  dir.append(DATA_FOLDER).push_back('/');
  std::error_code error;
  std::filesystem::create_directories(base, error);
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    return {};
  }
  struct stat status {};
  if (stat(dir.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || !DirectoryIsWritable(dir)) {
    return {};
  }
  return dir;
}

std::string RunningProgramPath() {
  std::string path(256, '\0');
  for (;;) {
    const ssize_t length = readlink(RUNNING_PROGRAM_LINK, path.data(), path.size());
    if (length < 0) {
      return {};
    }
    if (static_cast<std::size_t>(length) < path.size()) {
      path.resize(static_cast<std::size_t>(length));
      return path;
    }
    // The text may have been cut to the buffer: try again with more room.
    if (path.size() >= RUNNING_PROGRAM_PATH_LIMIT) {
      return {};
    }
    path.resize(path.size() * 2);
  }
}

std::string ChooseProgramDir(const char* programPath, bool (*isWritable)(const std::string& dir)) {
  std::string dir;
  if (programPath != nullptr && programPath[0] == '/') {
    dir = programPath;
    dir.resize(dir.rfind('/') + 1);
  }
  if (dir.empty() || !isWritable(dir)) {
    std::string userDir = UserDataProgramDir();
    if (!userDir.empty()) {
      dir = std::move(userDir);
    }
  }
  return dir;
}

StartupValues PrepareStartup(int argc, const char* const* argv) {
  return PrepareStartup(RunningProgramPath().c_str(), argc, argv);
}

StartupValues PrepareStartup(const char* programPath, int argc, const char* const* argv) {
  StartupValues values = DefaultValues();
  values.programDir = ChooseProgramDir(programPath, KeepsFilesBesideTheProgram);
  values.profilePath = values.programDir + PROFILE_NAME;

  const char* argument = argc > 1 && argv != nullptr ? argv[1] : nullptr;
  std::string port;
  if (argument != nullptr && IsDigit(argument[0]) && std::strlen(argument) <= PORT_ARGUMENT_LIMIT) {
    port = argument;
    values.portText = port;
  } else {
    char stored[SOCKET_READ_CAPACITY];
    ProfileRead(BASE_SECTION, SettingKeys[SET_SOCKET].key, DEFAULT_PORT_TEXT, stored, sizeof stored,
                values.profilePath.c_str());
    port = stored;
    if (port.size() > START_PORT_TEXT_LIMIT) {
      port = DEFAULT_PORT_TEXT;
    }
  }
  if (port != DEFAULT_PORT_TEXT) {
    values.mainSection.append("_").append(port);
  }
  return values;
}

namespace {

// The "Socket" value in force as text, and whether the profile held it.
int ReadListenPortText(char (&text)[LISTEN_PORT_CAPACITY]) {
  const StartupValues& values = Current();
  return ProfileRead(values.mainSection.c_str(), SettingKeys[SET_SOCKET].key,
                     values.portText.c_str(), text, sizeof text, values.profilePath.c_str());
}

}  // namespace

int StartupListenPort() {
  char text[LISTEN_PORT_CAPACITY];
  ReadListenPortText(text);
  const int port = DecimalValue(text);
  return port >= LOWEST_PORT && port <= HIGHEST_PORT ? port : 0;
}

std::string ListenPortRefusal() {
  const StartupValues& values = Current();
  char text[LISTEN_PORT_CAPACITY];
  const int found = ReadListenPortText(text);
  const int port = DecimalValue(text);
  if (port >= LOWEST_PORT && port <= HIGHEST_PORT) {
    return {};
  }
  const std::string range =
      std::to_string(LOWEST_PORT) + " to " + std::to_string(HIGHEST_PORT) + ".";
  if (found == PROFILE_FOUND) {
    return "Jotnet/2 cannot listen on port \"" + std::string(text) + "\": the Socket setting in [" +
           values.mainSection + "] of " + values.profilePath + " must be a port from " + range;
  }
  return "Jotnet/2 cannot listen on port \"" + std::string(text) +
         "\" given on its command line: a port is a number from " + range;
}

void SetStartupValues(const StartupValues& values) {
  Current() = values;
}

const std::string& ProgramDir() {
  return Current().programDir;
}

const std::string& ProfilePath() {
  return Current().profilePath;
}

const std::string& PortText() {
  return Current().portText;
}

const std::string& MainSection() {
  return Current().mainSection;
}
