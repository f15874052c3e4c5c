// Placing, starting and reading back a copy of the real program.
#include "tests/user/user_program.h"

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <thread>

#include "settings/profile.h"
#include "tests/e2e/program_copy.h"

extern char** environ;

namespace user_test {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* BASE_SECTION = "Jotnet/2";
constexpr const char* DEFAULT_PORT = "6711";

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

bool Replaced(const std::string& entry) {
  for (const char* name :
       {"DISPLAY=", "QT_QPA_PLATFORM=", "XDG_CONFIG_HOME=", "XDG_DATA_HOME=", "XDG_RUNTIME_DIR=",
        "XDG_CACHE_HOME=", "HOME=", "WAYLAND_DISPLAY=", "DBUS_SESSION_BUS_ADDRESS="}) {
    if (entry.rfind(name, 0) == 0) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool WaitUntil(const std::function<bool()>& condition, milliseconds deadline) {
  return program_copy::WaitFor(condition, deadline);
}

UserProgram::UserProgram() {
  char pattern[] = "/tmp/jotnet2-user-XXXXXX";
  folder_ = mkdtemp(pattern);
  const fs::path built = program_copy::BuildDir();
  program_copy::PlaceProgram(built / "jotnet2", fs::path(folder_) / "jotnet2");
  if (fs::exists(built / "jotnet2.hlp")) {
    fs::copy_file(built / "jotnet2.hlp", fs::path(folder_) / "jotnet2.hlp");
  }
  for (const char* sub : {"config", "data", "runtime", "cache", "home"}) {
    fs::create_directory(fs::path(folder_) / sub);
  }
  fs::permissions(fs::path(folder_) / "runtime", fs::perms::owner_all);
}

UserProgram::~UserProgram() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
}

void UserProgram::WriteSetting(const std::string& key, const std::string& value,
                               const std::string& portArgument) {
  ProfileWrite(SectionFor(portArgument).c_str(), key.c_str(), value.c_str(),
               (folder_ + "/Jotnet2.INI").c_str());
}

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

void UserProgram::WriteFile(const std::string& name, const std::string& content) const {
  std::ofstream(folder_ + "/" + name, std::ios::binary) << content;
}

std::vector<std::string> UserProgram::Environment(const ProgramStart& start) const {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const bool systemBus = std::string_view(*entry).starts_with("DBUS_SYSTEM_BUS_ADDRESS=");
    if (!Replaced(*entry) && !(systemBus && !start.systemBus.empty())) {
      environment.push_back(*entry);
    }
  }
  if (!start.systemBus.empty()) {
    environment.push_back("DBUS_SYSTEM_BUS_ADDRESS=" + start.systemBus);
  }
  if (const char* display = std::getenv("DISPLAY")) {
    environment.push_back(std::string("DISPLAY=") + display);
  }
  if (const char* wayland = std::getenv("WAYLAND_DISPLAY");
      wayland && start.platform == "wayland") {
    environment.push_back(std::string("WAYLAND_DISPLAY=") + wayland);
  }
  if (!start.sessionBus.empty()) {
    environment.push_back("DBUS_SESSION_BUS_ADDRESS=" + start.sessionBus);
  }
  environment.push_back("QT_QPA_PLATFORM=" + start.platform);
  environment.push_back("XDG_CONFIG_HOME=" + folder_ + "/config");
  environment.push_back("XDG_DATA_HOME=" + folder_ + "/data");
  environment.push_back("XDG_RUNTIME_DIR=" + folder_ + "/runtime");
  environment.push_back("XDG_CACHE_HOME=" + folder_ + "/cache");
  environment.push_back("HOME=" + folder_ + "/home");
  environment.insert(environment.end(), start.environment.begin(), start.environment.end());
  return environment;
}

bool UserProgram::EnterWorld(const ProgramStart& start) const {
  if (!start.hostsFile.empty() &&
      (unshare(CLONE_NEWNS) != 0 ||
       mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
       mount(start.hostsFile.c_str(), "/etc/hosts", nullptr, MS_BIND, nullptr) != 0)) {
    return false;
  }
  if (!start.networkNamespace.empty()) {
    const int space = open(start.networkNamespace.c_str(), O_RDONLY | O_CLOEXEC);
    if (space < 0 || setns(space, CLONE_NEWNET) != 0) {
      return false;
    }
    close(space);
  }
  return !unprivileged_ || (setgroups(0, nullptr) == 0 && setgid(UNPRIVILEGED_GROUP) == 0 &&
                            setuid(UNPRIVILEGED_USER) == 0);
}

bool UserProgram::MakeReadOnly(const std::vector<std::string>& names) const {
  for (const std::string& name : names) {
    chmod((folder_ + "/" + name).c_str(), 0444);
  }
  if (names.empty() || geteuid() != 0) {
    return false;
  }
  // Everything of the copy's but the program itself, which is the build's
  // own file under another name.
  std::error_code ignored;
  const auto handOver = [](const fs::path& path) {
    return lchown(path.c_str(), UNPRIVILEGED_USER, UNPRIVILEGED_GROUP) == 0;
  };
  handOver(folder_);
  for (const auto& entry : fs::recursive_directory_iterator(folder_, ignored)) {
    if (entry.path().filename() != "jotnet2") {
      handOver(entry.path());
    }
  }
  return true;
}

bool UserProgram::Start(const ProgramStart& start) {
  unprivileged_ = MakeReadOnly(start.readOnly);
  const std::string program = folder_ + "/jotnet2";
  const std::string output = folder_ + "/program.out";
  std::vector<std::string> environment = Environment(start);
  std::vector<char*> envp;
  for (std::string& text : environment) {
    envp.push_back(text.data());
  }
  envp.push_back(nullptr);
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  if (!start.portArgument.empty()) {
    argv.push_back(const_cast<char*>(start.portArgument.c_str()));
  }
  argv.push_back(nullptr);
  pid_ = fork();
  if (pid_ == 0) {
    // A copy left behind by a killed test would hold its port and its
    // windows: it ends with the test.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int file = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (file >= 0) {
      dup2(file, 1);
      dup2(file, 2);
      close(file);
    }
    if (!EnterWorld(start)) {
      static const char message[] = "the test could not set up the program's namespaces\n";
      const ssize_t written = write(2, message, sizeof message - 1);
      static_cast<void>(written);
      _exit(126);
    }
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  return pid_ > 0 && !WaitUntil([this] { return !Running(); }, milliseconds(300));
}

bool UserProgram::Listening(int port) const {
  std::ifstream table("/proc/" + std::to_string(pid_) + "/net/tcp");
  std::string line;
  std::getline(table, line);
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state;
    fields >> slot >> local >> remote >> state;
    const std::size_t colon = local.find(':');
    if (state == "0A" && colon != std::string::npos &&
        std::stoi(local.substr(colon + 1), nullptr, 16) == port) {
      return true;
    }
  }
  return false;
}

bool UserProgram::Running() {
  if (pid_ <= 0) {
    return false;
  }
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) != pid_) {
    return true;
  }
  pid_ = 0;
  exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return false;
}

int UserProgram::WaitForExit(milliseconds deadline) {
  WaitUntil([this] { return !Running(); }, deadline);
  return Running() ? -1 : exitStatus_;
}

std::string UserProgram::ReadFile(const std::string& name) const {
  return program_copy::ReadWholeFile(folder_ + "/" + name);
}

std::string UserProgram::PositionStore() const {
  return ReadFile("Jotnet2.POS");
}

bool UserProgram::WaitForDebugLine(const std::string& text, milliseconds deadline) {
  return WaitUntil([&] { return DebugLog().find(text) != std::string::npos; }, deadline);
}

}  // namespace user_test
