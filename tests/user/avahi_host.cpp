// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A system bus and an Avahi daemon of the test's own in a network namespace.
#include "tests/user/avahi_host.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "tests/user/user_program.h"

namespace user_test {

namespace {

namespace fs = std::filesystem;

// Runs a message bus and an Avahi daemon as child processes inside a given network namespace, with
// their configuration, socket and logs in one temporary folder. StartBus has to come first: it
// makes that folder, and the daemon's configuration, its /run and the bus address all lie in it.
// Both children go through StartChild, and whether they are up is read from what they leave in the
// folder: a socket file or a log line.
constexpr const char* DAEMONS[] = {"dbus-daemon", "avahi-daemon"};
constexpr const char* STARTED_LINE = "Server startup complete";

std::optional<std::string> ProgramPath(const std::string& name) {
  for (const char* folder : {"/usr/sbin/", "/usr/bin/", "/sbin/", "/bin/"}) {
    const std::string path = folder + name;
    if (access(path.c_str(), X_OK) == 0) {
      return path;
    }
  }
  return std::nullopt;
}

// A file that cannot be opened gives an empty string, so a log can be polled before the child has
// created it.
std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Asks with SIGTERM, and after five seconds forces with SIGKILL, reaping the child either way. The
// check for a positive pid matters, as kill with 0 or -1 would signal whole groups of processes;
// the reset to 0 makes a second call do nothing.
void End(pid_t& child) {
  if (child > 0) {
    kill(child, SIGTERM);
    if (!WaitUntil([&] { return waitpid(child, nullptr, WNOHANG) == child; },
                   std::chrono::seconds(5))) {
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
    }
    child = 0;
  }
}

// Reaps the child when it has ended, so this answers true once for a given child; a later call
// finds nothing to wait for and answers false.
bool Exited(pid_t child) {
  return waitpid(child, nullptr, WNOHANG) == child;
}

}  // namespace

// The daemon goes before the bus it is connected to, and the folder last, since both have files in
// it.
AvahiHost::~AvahiHost() {
  End(daemon_);
  End(bus_);
  if (!folder_.empty()) {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
}

std::optional<std::string> AvahiHost::Unavailable() {
  if (geteuid() != 0) {
    return "starting an Avahi daemon of the test's own needs root";
  }
  for (const char* daemon : DAEMONS) {
    if (!ProgramPath(daemon)) {
      return std::string(daemon) + " is not installed";
    }
  }
  return std::nullopt;
}

// In the child: the namespace, for the daemon a /run of its own, the log
// as its output; then the program. The child dies with the test.
pid_t AvahiHost::StartChild(const std::string& networkNamespace, bool ownRun,
                            const std::vector<std::string>& command) const {
  const std::string log = folder_ + (ownRun ? "/avahi.log" : "/bus.log");
  const pid_t child = fork();
  if (child != 0) {
    return child;
  }
  // The setting outlasts execv, so the kernel still kills the daemon when the test dies without
  // running the destructor.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  const int space = open(networkNamespace.c_str(), O_RDONLY | O_CLOEXEC);
  if (space < 0 || setns(space, CLONE_NEWNET) != 0) {
    _exit(126);
  }
  // Mounts are made private first; otherwise the bind over /run could spread back to the machine's
  // own mount namespace.
  if (ownRun && (unshare(CLONE_NEWNS) != 0 ||
                 mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                 mount((folder_ + "/run").c_str(), "/run", nullptr, MS_BIND, nullptr) != 0)) {
    _exit(126);
  }
  const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out >= 0) {
    // The copies made by dup2 do not carry O_CLOEXEC, so the output stays open in the new program
    // while the original descriptor closes.
    dup2(out, STDOUT_FILENO);
    dup2(out, STDERR_FILENO);
  }
  setenv("DBUS_SYSTEM_BUS_ADDRESS", BusAddress().c_str(), 1);
  std::vector<char*> arguments;
  for (const std::string& word : command) {
    arguments.push_back(const_cast<char*>(word.c_str()));
  }
  // execv needs a null pointer at the end and does not search PATH, which is why the commands
  // begin with a full path.
  arguments.push_back(nullptr);
  execv(arguments[0], arguments.data());
  _exit(127);
}

bool AvahiHost::StartBus(const std::string& networkNamespace, std::string* problem) {
  char pattern[] = "/tmp/jotnet2-avahi-XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    *problem = "no folder for the daemons";
    return false;
  }
  folder_ = pattern;
  // Becomes /run/avahi-daemon once the daemon's child has bound this folder's run over /run.
  fs::create_directories(folder_ + "/run/avahi-daemon");
  // Everyone may own and call anything on this bus: it is the test's alone.
  std::ofstream(folder_ + "/bus.conf")
      << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
         " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
         "<busconfig>\n  <type>system</type>\n  <listen>unix:path="
      << folder_
      << "/system_bus_socket</listen>\n  <auth>EXTERNAL</auth>\n"
         "  <policy context=\"default\">\n    <allow user=\"*\"/><allow own=\"*\"/>"
         "<allow send_destination=\"*\"/><allow receive_sender=\"*\"/>\n  </policy>\n"
         "</busconfig>\n";
  // Needs dbus-daemon to be installed, as the path is dereferenced unchecked; Unavailable() tells
  // beforehand. With --nofork the pid kept here stays that of the bus itself.
  bus_ = StartChild(networkNamespace, false,
                    {*ProgramPath("dbus-daemon"), "--config-file=" + folder_ + "/bus.conf",
                     "--nofork", "--nopidfile"});
  const std::string socket = folder_ + "/system_bus_socket";
  if (bus_ <= 0 ||
      !WaitUntil([&] { return fs::exists(socket) || Exited(bus_); }, std::chrono::seconds(10)) ||
      !fs::exists(socket)) {
    *problem = "the system bus did not start: " + ReadWhole(folder_ + "/bus.log");
    bus_ = bus_ > 0 && Exited(bus_) ? 0 : bus_;
    return false;
  }
  return true;
}

bool AvahiHost::StartDaemon(const std::string& networkNamespace, const std::string& hostName,
                            std::string* problem) {
  // IPv4 alone, so that a service resolves to its IPv4 address only.
  std::ofstream(folder_ + "/avahi.conf")
      << "[server]\nhost-name=" << hostName
      << "\nuse-ipv4=yes\nuse-ipv6=no\nenable-dbus=yes\n[publish]\npublish-addresses=yes\n"
      << "publish-aaaa-on-ipv4=no\n";
  daemon_ = StartChild(networkNamespace, true,
                       {*ProgramPath("avahi-daemon"), "-f", folder_ + "/avahi.conf",
                        "--no-drop-root", "--no-chroot", "--no-rlimits"});
  // Kept outside the wait because the child can be reaped only once; asking again afterwards would
  // not tell that it had ended.
  bool exited = false;
  WaitUntil(
      [&] {
        exited = Exited(daemon_);
        return exited || Log().find(STARTED_LINE) != std::string::npos;
      },
      std::chrono::seconds(15));
  if (exited || Log().find(STARTED_LINE) == std::string::npos) {
    // A reaped pid is forgotten, since the system may give it to another process. After a mere
    // timeout it is kept, so that the destructor ends the daemon.
    daemon_ = exited ? 0 : daemon_;
    *problem = "avahi-daemon did not start: " + Log();
    return false;
  }
  return true;
}

std::string AvahiHost::BusAddress() const {
  return "unix:path=" + folder_ + "/system_bus_socket";
}

std::string AvahiHost::Log() const {
  return ReadWhole(folder_ + "/avahi.log");
}

}  // namespace user_test
