// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Placing, starting, watching and stopping the real program.
#include "tests/support/harness/program_run.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "settings/profile.h"
#include "tests/support/loopback.h"

namespace test_harness {

namespace fs = std::filesystem;

namespace {

// The variables a copy gets from its folder rather than from the test.
const std::vector<std::string> REPLACED = {
    "DISPLAY=",       "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=", "XDG_CONFIG_HOME=",
    "XDG_DATA_HOME=", "XDG_RUNTIME_DIR=", "XDG_CACHE_HOME=",  "HOME="};

// How often a wait for the program to listen looks: each look reads the
// system's socket tables, which hold every connection of every test.
constexpr std::chrono::milliseconds LISTEN_POLL{50};

// Starts that could not bind their port are made anew this often.
constexpr int START_ATTEMPTS = 4;

// The inodes of the sockets listening on port in the tables of path
// ("/proc/self/net" or a process's own).
std::set<unsigned long> ListenerInodes(const fs::path& tables, int port) {
  std::set<unsigned long> inodes;
  // A socket bound to an IPv6 address is listed in tcp6 only, even when it accepts IPv4
  // connections too, so both tables are read.
  for (const char* table : {"tcp", "tcp6"}) {
    std::ifstream lines(tables / table);
    std::string line;
    // The first line holds the column titles.
    std::getline(lines, line);
    while (std::getline(lines, line)) {
      std::istringstream fields(line);
      std::string slot, local, remote, state, queues, timer, retransmits, user, timeout;
      unsigned long inode = 0;
      fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> user >>
          timeout >> inode;
      const std::size_t colon = local.rfind(':');
      if (state == "0A" && colon != std::string::npos &&
          std::stoi(local.substr(colon + 1), nullptr, 16) == port) {
        inodes.insert(inode);
      }
    }
  }
  return inodes;
}

// pid and every process it started, and those they started.
std::vector<pid_t> ProcessTree(pid_t pid) {
  std::vector<pid_t> tree{pid};
  // The list grows while it is walked, so that children of children are visited too. An index
  // stays valid when push_back moves the elements; an iterator would not.
  for (std::size_t next = 0; next < tree.size(); ++next) {
    std::error_code error;
    const fs::path tasks = "/proc/" + std::to_string(tree[next]) + "/task";
    // The kernel lists children under the thread that started them, so each thread's folder has to
    // be read. If the process has already gone, the error code leaves the loop empty.
    for (const auto& task : fs::directory_iterator(tasks, error)) {
      std::ifstream children(task.path() / "children");
      pid_t child = 0;
      while (children >> child) {
        tree.push_back(child);
      }
    }
  }
  return tree;
}

// The socket tables cover a whole network namespace and do not name the owner. A descriptor's link
// reads "socket:[12345]", and that inode ties the table's entry to this process.
bool HoldsSocket(pid_t pid, const std::set<unsigned long>& inodes) {
  std::error_code error;
  const fs::path descriptors = "/proc/" + std::to_string(pid) + "/fd";
  for (const auto& entry : fs::directory_iterator(descriptors, error)) {
    // A descriptor closed since the folder was listed gives an empty path, which the pattern below
    // does not match.
    const std::string target = fs::read_symlink(entry.path(), error).string();
    unsigned long inode = 0;
    if (std::sscanf(target.c_str(), "socket:[%lu]", &inode) == 1 && inodes.count(inode) != 0) {
      return true;
    }
  }
  return false;
}

// The debug log's line that tells of a failed bind or listen, or empty.
std::string BindFailureLine(const std::string& debugLog) {
  for (const char* head : {"Bind RC=", "Listen RC="}) {
    const std::size_t at = debugLog.find(head);
    if (at != std::string::npos) {
      // The line is cut before its newline. If the log ends without one, find gives npos and
      // substr runs to the end of the text.
      return debugLog.substr(at, debugLog.find('\n', at) - at);
    }
  }
  return {};
}

// This text is also a mark: StartListening tries again only when a result begins with it, so each
// failure another port could cure must start with it.
constexpr const char* BIND_FAILED = "the program could not listen on its port: ";

}  // namespace

fs::path BuildDir() {
  if (const char* binaryDir = std::getenv("JOTNET_BINARY_DIR")) {
    return binaryDir;
  }
  std::error_code ignored;
  // Without the variable, the folder two levels above the test's executable is taken:
  // /build/tests/some_test gives /build.
  return fs::read_symlink("/proc/self/exe", ignored).parent_path().parent_path();
}

namespace {

void PlaceOneFile(const fs::path& from, const fs::path& to) {
  std::error_code linkError;
  // A hard link costs no copying but cannot cross file systems, hence the copy as a fallback. A
  // linked file shares its content with the built one, so a test must not write into it in place.
  fs::create_hard_link(from, to, linkError);
  if (linkError) {
    fs::copy_file(from, to);
  }
}

}  // namespace

void PlaceProgram(const fs::path& from, const fs::path& to) {
  PlaceOneFile(from, to);
  if (from.filename() == "jotnet2") {
    PlaceOneFile(from.parent_path() / "jotnet2-main", to.parent_path() / "jotnet2-main");
  }
}

std::string ReadWholeFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool ProcessListens(pid_t pid, int port) {
  if (pid <= 0) {
    return false;
  }
  // The table is read through the process's own /proc entry, because the start's enter function
  // may have put it into another network namespace.
  const std::set<unsigned long> inodes =
      ListenerInodes("/proc/" + std::to_string(pid) + "/net", port);
  if (inodes.empty()) {
    return false;
  }
  // The socket may be held by a process that the started program launched, so the whole tree is
  // searched.
  for (pid_t member : ProcessTree(pid)) {
    if (HoldsSocket(member, inodes)) {
      return true;
    }
  }
  return false;
}

bool AnyListens(int port) {
  // This looks in the test's own network namespace and does not tell who listens.
  return !ListenerInodes("/proc/self/net", port).empty();
}

ProgramRun::ProgramRun() {
  char pattern[] = "/tmp/jotnet2-run-XXXXXX";
  folder_ = ::mkdtemp(pattern);
  const fs::path built = BuildDir();
  PlaceProgram(built / "jotnet2", folder_ / "jotnet2");
  if (fs::exists(built / "jotnet2.hlp")) {
    fs::copy_file(built / "jotnet2.hlp", folder_ / "jotnet2.hlp");
  }
  for (const char* sub : {"config", "data", "runtime", "cache", "home"}) {
    fs::create_directory(folder_ / sub);
  }
  // The XDG rules want the runtime folder open to its owner alone, while create_directory leaves
  // the mode to the umask.
  fs::permissions(folder_ / "runtime", fs::perms::owner_all, fs::perm_options::replace);
}

ProgramRun::~ProgramRun() {
  // The program must have ended before its folder is removed, or it could still write files there.
  // The error code keeps a failed removal from throwing out of the destructor.
  Kill();
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
}

void ProgramRun::WriteFile(const std::string& name, const std::string& content) const {
  // The temporary stream is closed at the end of this statement, so the content has been handed to
  // the system when the call returns.
  std::ofstream(FilePath(name), std::ios::binary) << content;
}

void ProgramRun::WriteSetting(const std::string& section, const std::string& key,
                              const std::string& value) const {
  ProfileWrite(section.c_str(), key.c_str(), value.c_str(), FilePath("Jotnet2.INI").c_str());
}

std::string ProgramRun::PositionStore() const {
  // The window-position store, beside the copy's profile.
  return ReadWholeFile(FilePath("Jotnet2.POS"));
}

bool ProgramRun::Launch(const ProgramStart& start) {
  // Assigning child_ below starts the new program before the old object is destroyed; without this
  // call both would run for a moment in the same folder.
  Kill();
  // What the start names itself replaces what the test has.
  std::vector<std::string> replaced = REPLACED;
  for (const std::string& entry : start.environment) {
    // The name is kept with its equals sign, as EnvironmentWithout expects: "LANG=C" gives
    // "LANG=".
    replaced.push_back(entry.substr(0, entry.find('=') + 1));
  }
  std::vector<std::string> environment = EnvironmentWithout(replaced);
  const char* display = std::getenv("DISPLAY");
  // DISPLAY is among the replaced variables, so it has to be put back when the start wants the
  // test's display.
  if (start.keepDisplay && display != nullptr) {
    environment.push_back(std::string("DISPLAY=") + display);
  }
  environment.push_back("QT_QPA_PLATFORM=" + start.platform);
  environment.push_back("XDG_CONFIG_HOME=" + (folder_ / "config").string());
  environment.push_back("XDG_DATA_HOME=" + (folder_ / "data").string());
  environment.push_back("XDG_RUNTIME_DIR=" + (folder_ / "runtime").string());
  environment.push_back("XDG_CACHE_HOME=" + (folder_ / "cache").string());
  environment.push_back("HOME=" + (folder_ / "home").string());
  environment.insert(environment.end(), start.environment.begin(), start.environment.end());
  std::vector<std::string> arguments{(folder_ / "jotnet2").string()};
  arguments.insert(arguments.end(), start.arguments.begin(), start.arguments.end());
  child_ = std::make_unique<ChildProcess>(ChildStart{
      arguments, environment, start.workingDir.empty() ? folder_.string() : start.workingDir,
      FilePath("program.out").string(), start.account, std::nullopt, start.enter});
  return child_->Started();
}

WaitResult ProgramRun::WaitUntilListening(int port, std::chrono::milliseconds deadline) {
  pid_t pid = Pid();
  return WaitUntil([&] { return ProcessListens(pid, port); },
                   [&]() -> std::string {
                     if (!Running()) {
                       return "the program ended with status " +
                              std::to_string(child_ ? child_->ExitStatus() : -1);
                     }
                     if (const std::string line = BindFailureLine(DebugLog()); !line.empty()) {
                       return BIND_FAILED + line;
                     }
                     // Someone listens on the port, but no process of this program's tree holds
                     // the socket. ProcessListens is asked again after the table was read, so that
                     // the program's own socket, opened since the last look, is not taken for a
                     // stranger's.
                     if (!ListenerInodes("/proc/" + std::to_string(pid) + "/net", port).empty() &&
                         !ProcessListens(pid, port)) {
                       return BIND_FAILED + std::string("another program listens on port ") +
                              std::to_string(port);
                     }
                     return {};
                   },
                   deadline, LISTEN_POLL);
}

int ProgramRun::ReservePort() {
  auto reserved = std::make_shared<ReservedPort>();
  port_ = reserved->Number();
  // The member keeps the reservation alive after this call; an earlier one is replaced only once
  // the new port has been reserved.
  reservation_ = reserved;
  return port_;
}

WaitResult ProgramRun::StartListening(const std::function<ProgramStart(int port)>& startFor) {
  WaitResult result;
  for (int attempt = 0; attempt < START_ATTEMPTS; ++attempt) {
    if (attempt > 0) {
      // The debug log is to tell of the new start only, as the program's
      // own first line would have it.
      std::error_code ignored;
      fs::remove(FilePath("JOTNET2.DBG"), ignored);
    }
    // The first attempt uses a port the caller has already reserved, if there is one. Each further
    // attempt takes a new port, and startFor is called again so that the start can name it.
    if (port_ == 0 || attempt > 0) {
      ReservePort();
    }
    if (!Launch(startFor(port_))) {
      return {false, "the program could not be started"};
    }
    result = WaitUntilListening(port_);
    // Only a failed bind is worth another port; success, a program that ended or a passed deadline
    // is returned at once.
    if (result || result.seen.rfind(BIND_FAILED, 0) != 0) {
      return result;
    }
    // The program may still run without its port, and it must be gone before the next attempt
    // removes its debug log.
    Kill();
  }
  return result;
}

void ProgramRun::Signal(int signal) const {
  if (child_) {
    child_->Signal(signal);
  }
}

int ProgramRun::WaitForExit(std::chrono::milliseconds deadline) {
  return child_ ? child_->WaitForExit(deadline) : -1;
}

int ProgramRun::Stop(int signal, std::chrono::milliseconds deadline) {
  Signal(signal);
  const int status = WaitForExit(deadline);
  // The result stays -1 after the forced end, which tells the caller that the program did not stop
  // by itself within the deadline.
  if (status == -1) {
    Kill();
  }
  return status;
}

int ProgramRun::Kill() {
  return child_ ? child_->Kill() : -1;
}

}  // namespace test_harness
