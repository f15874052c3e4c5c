// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Placing, starting and reading back a copy of the real program.
#include "tests/user/user_program.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "settings/profile.h"

namespace user_test {

namespace {

namespace fs = std::filesystem;

constexpr const char* BASE_SECTION = "Jotnet/2";
constexpr const char* DEFAULT_PORT = "6711";

// Gives the profile section for a port argument: none and "6711" both give "Jotnet/2", while
// "6712" gives "Jotnet/2_6712". The comparison is of text, not of numbers.
std::string SectionFor(const std::string& portArgument) {
  if (portArgument.empty() || portArgument == DEFAULT_PORT) {
    return BASE_SECTION;
  }
  return std::string(BASE_SECTION) + "_" + portArgument;
}

// The user a copy runs as when the test is root and files are to be
// read-only for it: nobody, in the group nogroup.
constexpr uid_t UNPRIVILEGED_USER = 65534;
constexpr gid_t UNPRIVILEGED_GROUP = 65534;

}  // namespace

// Reads run_, which must therefore stay declared before folder_ in the class.
UserProgram::UserProgram() : folder_(run_.Folder().string()) {}

UserProgram::~UserProgram() = default;

// The setting reaches the section of portArgument, so pass the same value here as in the
// ProgramStart for the copy.
void UserProgram::WriteSetting(const std::string& key, const std::string& value,
                               const std::string& portArgument) {
  ProfileWrite(SectionFor(portArgument).c_str(), key.c_str(), value.c_str(),
               (folder_ + "/Jotnet2.INI").c_str());
}

// Entries are numbered from 1 in the order given, so the first pair becomes Name0001 and Host0001.
// A second call overwrites from 1 again and sets NameCount to the new number, but does not remove
// higher keys left by a longer list. Unlike WriteSetting, this takes no port argument: the names
// go to one section.
void UserProgram::WriteNames(const std::vector<std::pair<std::string, std::string>>& nameAndHost) {
  const std::string profile = folder_ + "/Jotnet2.INI";
  char key[16];
  int number = 0;
  for (const auto& [name, host] : nameAndHost) {
    ++number;
    std::snprintf(key, sizeof key, "Name%04d", number);
    ProfileWrite(NAMES_SECTION, key, name.c_str(), profile.c_str());
    std::snprintf(key, sizeof key, "Host%04d", number);
    ProfileWrite(NAMES_SECTION, key, host.c_str(), profile.c_str());
  }
  ProfileWrite(NAMES_SECTION, "NameCount", std::to_string(number).c_str(), profile.c_str());
}

void UserProgram::WriteNamePort(int number, int port) {
  char key[16];
  std::snprintf(key, sizeof key, "Port%04d", number);
  ProfileWrite(NAMES_SECTION, key, std::to_string(port).c_str(),
               (folder_ + "/Jotnet2.INI").c_str());
}

void UserProgram::WriteFile(const std::string& name, const std::string& content) const {
  std::ofstream(folder_ + "/" + name, std::ios::binary) << content;
}

// The order matters: the process first gets a mount namespace of its own, then makes every mount
// in it private, and only then binds the hosts file. Without the private step the bind could
// spread to the mounts of the host. Each failure stops the chain and is reported through problem.
bool UserProgram::EnterWorld(const ProgramStart& start, std::string* problem) {
  if (!start.hostsFile.empty() &&
      (unshare(CLONE_NEWNS) != 0 ||
       mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
       mount(start.hostsFile.c_str(), "/etc/hosts", nullptr, MS_BIND, nullptr) != 0)) {
    *problem = "the test could not bind the program's hosts file";
    return false;
  }
  if (!start.networkNamespace.empty()) {
    const int space = open(start.networkNamespace.c_str(), O_RDONLY | O_CLOEXEC);
    if (space < 0 || setns(space, CLONE_NEWNET) != 0) {
      *problem = "the test could not enter the program's network namespace";
      return false;
    }
    // The process stays in the namespace after the descriptor is closed.
    close(space);
  }
  return true;
}

// Returns true only when there are names and the test is root. Root ignores the permission bits,
// so the copy must then run as another user; for an ordinary user the chmod alone is enough.
bool UserProgram::MakeReadOnly(const std::vector<std::string>& names) const {
  for (const std::string& name : names) {
    chmod((folder_ + "/" + name).c_str(), 0444);
  }
  if (names.empty() || geteuid() != 0) {
    return false;
  }
  // Everything of the copy's but the launcher and the program proper, which
  // are the build's own files under other names: handing them over would
  // hand over the build's.
  std::error_code ignored;
  // lchown changes a symbolic link itself, never the file it points to.
  const auto handOver = [](const fs::path& path) {
    return lchown(path.c_str(), UNPRIVILEGED_USER, UNPRIVILEGED_GROUP) == 0;
  };
  // The folder is handed over separately because the iterator yields only what is inside it.
  handOver(folder_);
  for (const auto& entry : fs::recursive_directory_iterator(folder_, ignored)) {
    const fs::path name = entry.path().filename();
    if (name != "jotnet2" && name != "jotnet2-main") {
      handOver(entry.path());
    }
  }
  return true;
}

// Files named in readOnly must already be in the folder, since their permissions and owners are
// changed before the launch.
bool UserProgram::Start(const ProgramStart& start) {
  const bool unprivileged = MakeReadOnly(start.readOnly);
  test_harness::ProgramStart launch{.platform = start.platform, .keepDisplay = true};
  launch.environment = start.environment;
  // A copy reaches only the session bus its test names: an empty address
  // fails at once, so a copy without one claims no name and waits for none.
  launch.environment.push_back("DBUS_SESSION_BUS_ADDRESS=" + start.sessionBus);
  if (!start.systemBus.empty()) {
    launch.environment.push_back("DBUS_SYSTEM_BUS_ADDRESS=" + start.systemBus);
  }
  if (const char* wayland = std::getenv("WAYLAND_DISPLAY");
      wayland != nullptr && start.platform == "wayland") {
    launch.environment.push_back(std::string("WAYLAND_DISPLAY=") + wayland);
  }
  if (!start.portArgument.empty()) {
    launch.arguments.push_back(start.portArgument);
  }
  if (unprivileged) {
    launch.account = test_harness::Account{UNPRIVILEGED_USER, UNPRIVILEGED_GROUP};
  }
  // The lambda holds its own copy of start, so it does not depend on the caller's object still
  // existing when it runs.
  if (!start.hostsFile.empty() || !start.networkNamespace.empty()) {
    launch.enter = [start](std::string* problem) { return EnterWorld(start, problem); };
  }
  // The wait proves that it did not end at once, as a copy that cannot
  // start does.
  return run_.Launch(launch) && !WaitUntil([this] { return !Running(); }, milliseconds(300));
}

bool UserProgram::Listening(int port) const {
  return test_harness::ProcessListens(Pid(), port);
}

test_harness::WaitResult UserProgram::WaitUntilListening(int port) {
  return run_.WaitUntilListening(port);
}

int UserProgram::WaitForExit(milliseconds deadline) {
  return run_.WaitForExit(deadline);
}

// The whole log is searched on each try, so a line written before the call also counts.
bool UserProgram::WaitForDebugLine(const std::string& text, milliseconds deadline) {
  return WaitUntil([&] { return DebugLog().find(text) != std::string::npos; }, deadline);
}

}  // namespace user_test
