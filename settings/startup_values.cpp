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

constexpr std::size_t PROFILE_PATH_LIMIT = 255;
constexpr std::size_t PORT_ARGUMENT_LIMIT = 11;
// The start-up port text holds 127 characters; the "Socket" value is read
// with room for more so that a longer one is seen and refused, not cut.
constexpr std::size_t START_PORT_TEXT_LIMIT = 127;
constexpr std::size_t SOCKET_READ_CAPACITY = 256;

StartupValues DefaultValues() {
  return StartupValues{"", PROFILE_NAME, DEFAULT_PORT_TEXT, BASE_SECTION};
}

StartupValues& Current() {
  static StartupValues values = DefaultValues();
  return values;
}

bool FitsProfilePath(const std::string& dir) {
  return dir.size() + std::strlen(PROFILE_NAME) <= PROFILE_PATH_LIMIT;
}

bool DirectoryIsWritable(const std::string& dir) {
  return access(dir.empty() ? "." : dir.c_str(), W_OK | X_OK) == 0;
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
  if (!FitsProfilePath(dir)) {
    return {};
  }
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

std::string ChooseProgramDir(const char* programPath, bool (*isWritable)(const std::string& dir)) {
  std::string dir = programPath == nullptr ? "" : programPath;
  const std::size_t separator = dir.rfind('/');
  dir.resize(separator == std::string::npos ? 0 : separator + 1);
  if (!FitsProfilePath(dir)) {
    dir.clear();
  }
  if (!isWritable(dir)) {
    std::string userDir = UserDataProgramDir();
    if (!userDir.empty()) {
      dir = std::move(userDir);
    }
  }
  return dir;
}

StartupValues PrepareStartup(int argc, const char* const* argv) {
  StartupValues values = DefaultValues();
  const char* programPath = argc > 0 && argv != nullptr ? argv[0] : nullptr;
  values.programDir = ChooseProgramDir(programPath, DirectoryIsWritable);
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
