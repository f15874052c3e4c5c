// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The values fixed before the window system starts: program directory,
// profile path, port text and settings section.
#include "settings/startup_values.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "settings/debug_log.h"
#include "settings/profile.h"
#include "settings/setting_keys.h"

namespace {

constexpr const char* DEFAULT_PORT_TEXT = "6711";
constexpr const char* BASE_SECTION = "Jotnet/2";
constexpr const char* PROFILE_NAME = "Jotnet2.INI";
constexpr const char* NOTE_LOG_NAME = "JOTNET2.LOG";
constexpr const char* DEBUG_LOG_NAME = "JOTNET2.DBG";
constexpr const char* POSITION_STORE_NAME = "Jotnet2.POS";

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

bool IsRegularFile(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool NothingAt(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) != 0 && errno == ENOENT;
}

// The help library as an install places it, relative to the folders the
// installed programs live in (the commands' and the program proper's).
constexpr const char* INSTALLED_HELP_PLACES[] = {JOTNET_HELP_FROM_BINDIR,
                                                 JOTNET_HELP_FROM_LIBEXECDIR};

// An installed program (its help library in the install's shared files
// rather than beside it) keeps its files in the user's folders even where
// its folder can be written, as it can by root: a system folder is no place
// for one user's profile and logs.
bool IsInstalledProgramDir(const std::string& dir) {
  struct stat status {};
  if (dir.empty() || stat((dir + "jotnet2.hlp").c_str(), &status) == 0) {
    return false;
  }
  for (const char* place : INSTALLED_HELP_PLACES) {
    if (stat((dir + place).c_str(), &status) == 0) {
      return true;
    }
  }
  return false;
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

struct UserFolderRule {
  const char* variable;
  const char* underHome;
  const char* folder;
};

// Indexed by UserFolderKind.
constexpr UserFolderRule USER_FOLDER_RULES[] = {
    {"XDG_CONFIG_HOME", "/.config", "jotnet2"},
    {"XDG_STATE_HOME", "/.local/state", "jotnet2"},
    {"XDG_DATA_HOME", "/.local/share", "Jotnet2"},
};

// The base folder of a rule by the XDG rules, or empty.
std::string BaseFolder(const UserFolderRule& rule) {
  const char* base = std::getenv(rule.variable);
  if (base != nullptr && base[0] == '/') {
    return WithoutTrailingSeparators(base);
  }
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') {
    return WithoutTrailingSeparators(home) + rule.underHome;
  }
  return {};
}

bool MakeUserFolder(const std::string& base, const std::string& dir) {
  std::error_code error;
  std::filesystem::create_directories(base, error);
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    return false;
  }
  struct stat status {};
  return stat(dir.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && DirectoryIsWritable(dir);
}

// Moves one regular file to a place where nothing is, never over a file
// that came there meanwhile; across file systems by a copy that is removed
// again when it cannot be made whole.
bool MoveFile(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    return true;
  }
  if (errno != EXDEV) {
    return false;
  }
  std::error_code error;
  if (!std::filesystem::copy_file(from, to, std::filesystem::copy_options::none, error)) {
    std::filesystem::remove(to, error);
    return false;
  }
  return unlink(from.c_str()) == 0;
}

bool IsDigit(char letter) {
  return letter >= '0' && letter <= '9';
}

}  // namespace

std::string UserFolder(UserFolderKind kind, bool make) {
  const UserFolderRule& rule = USER_FOLDER_RULES[static_cast<int>(kind)];
  const std::string base = BaseFolder(rule);
  if (base.empty()) {
    return {};
  }
  std::string dir = base;
  if (dir.back() != '/') {
    dir.push_back('/');
  }
  dir.append(rule.folder).push_back('/');
  if (make && !MakeUserFolder(base, dir)) {
    return {};
  }
  return dir;
}

std::vector<std::string> MoveOldUserFiles(const std::string& oldDir, const std::string& profileDir,
                                          const std::string& logDir) {
  const std::pair<const char*, const std::string*> files[] = {{PROFILE_NAME, &profileDir},
                                                              {POSITION_STORE_NAME, &profileDir},
                                                              {NOTE_LOG_NAME, &logDir},
                                                              {DEBUG_LOG_NAME, &logDir}};
  std::vector<std::string> moved;
  if (oldDir.empty()) {
    return moved;
  }
  for (const auto& [name, newDir] : files) {
    const std::string from = oldDir + name;
    const std::string to = *newDir + name;
    if (!newDir->empty() && *newDir != oldDir && IsRegularFile(from) && NothingAt(to) &&
        MoveFile(from, to)) {
      moved.push_back("Moved " + from + " to " + to);
    }
  }
  // Only an empty folder can be removed; one that holds anything else stays.
  rmdir(oldDir.c_str());
  return moved;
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

FilePlaces ChooseFilePlaces(const char* programPath,
                            bool (*keepsFilesBeside)(const std::string& dir)) {
  std::string dir;
  if (programPath != nullptr && programPath[0] == '/') {
    dir = programPath;
    dir.resize(dir.rfind('/') + 1);
  }
  if (!dir.empty() && keepsFilesBeside(dir)) {
    return FilePlaces{dir, dir, {}};
  }
  FilePlaces places{dir, dir, {}};
  std::string configDir = UserFolder(UserFolderKind::Config, true);
  std::string stateDir = UserFolder(UserFolderKind::State, true);
  // Only into a user's folder that could be had: never into the program's
  // folder or the current one in its place.
  places.movedFiles =
      MoveOldUserFiles(UserFolder(UserFolderKind::OldData, false), configDir, stateDir);
  if (!configDir.empty()) {
    places.profileDir = std::move(configDir);
  }
  if (!stateDir.empty()) {
    places.logDir = std::move(stateDir);
  }
  return places;
}

StartupValues PrepareStartup(int argc, const char* const* argv) {
  return PrepareStartup(RunningProgramPath().c_str(), argc, argv);
}

StartupValues PrepareStartup(const char* programPath, int argc, const char* const* argv) {
  StartupValues values = DefaultValues();
  FilePlaces places = ChooseFilePlaces(programPath, KeepsFilesBesideTheProgram);
  values.programDir = std::move(places.logDir);
  values.profilePath = places.profileDir + PROFILE_NAME;
  values.movedFiles = std::move(places.movedFiles);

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
  return ParsePort(text, PortSyntax::LeadingNumber);
}

std::string ListenPortRefusal() {
  const StartupValues& values = Current();
  char text[LISTEN_PORT_CAPACITY];
  const int found = ReadListenPortText(text);
  if (ParsePort(text, PortSyntax::LeadingNumber) != 0) {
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
  SetDebugLogFolder(values.programDir);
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

std::string PositionStorePath() {
  const std::string& profile = Current().profilePath;
  return profile.substr(0, profile.rfind('/') + 1) + POSITION_STORE_NAME;
}
