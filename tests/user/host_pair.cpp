// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Two network namespaces held by child processes, joined by a veth pair.
#include "tests/user/host_pair.h"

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
#include <thread>
#include <vector>

#include "tests/user/tool_run.h"

namespace user_test {

namespace {

namespace fs = std::filesystem;

// A private /30 of the tests' own; it exists only inside the namespaces.
constexpr const char* ADDRESSES[2] = {"192.168.213.1", "192.168.213.2"};
// A /30 leaves two usable addresses, here .1 and .2, one for each end of the link; .0 is the
// network and .3 the broadcast.
constexpr const char* PREFIX = "/30";
constexpr const char* HOST_NAMES[2] = {"jotnet-a", "jotnet-b"};
// Like the other pairs, indexed by side: LINKS[0] ends up in the namespace of holders_[0],
// LINKS[1] in that of holders_[1].
constexpr const char* LINKS[2] = {"jotnet0", "jotnet1"};

// Splits at whitespace only and knows no quoting, so no single word of a command can hold a blank.
std::vector<std::string> Words(const std::string& command) {
  std::istringstream in(command);
  std::vector<std::string> words;
  std::string word;
  while (in >> word) {
    words.push_back(word);
  }
  return words;
}

// A child in a network namespace of its own that waits until the test
// ends it, or ends itself; 0 when the namespace cannot be made.
pid_t StartHolder() {
  // The pipe makes the parent wait until unshare has been tried; without it NamespacePath could
  // still lead to the namespace the child was forked in.
  int ready[2];
  if (pipe2(ready, O_CLOEXEC) != 0) {
    return 0;
  }
  const pid_t holder = fork();
  if (holder == 0) {
    // Covers a test that is killed before ~HostPair can run: the kernel then ends the child.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const char made = unshare(CLONE_NEWNET) == 0 ? 1 : 0;
    const ssize_t written = write(ready[1], &made, 1);
    static_cast<void>(written);
    // pause returns after a handled signal, hence the loop.
    for (;;) {
      pause();
    }
  }
  // With the parent's write end closed, a child that dies before writing gives end of file, and
  // read returns 0 instead of blocking.
  close(ready[1]);
  char made = 0;
  const bool inside = holder > 0 && read(ready[0], &made, 1) == 1 && made == 1;
  close(ready[0]);
  if (holder > 0 && !inside) {
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
  }
  return inside ? holder : 0;
}

}  // namespace

HostPair::~HostPair() {
  // Also tidies up after a Create that stopped halfway: a holder still 0 was not started and is
  // skipped.
  for (pid_t& holder : holders_) {
    if (holder > 0) {
      kill(holder, SIGKILL);
      waitpid(holder, nullptr, 0);
      holder = 0;
    }
  }
  if (!folder_.empty()) {
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
}

std::optional<std::string> HostPair::Unavailable() {
  if (geteuid() != 0) {
    return "making network namespaces needs root";
  }
  for (const char* tool : {"ip", "nsenter"}) {
    if (!ToolInstalled(tool)) {
      return std::string("the ") + tool + " tool is not installed";
    }
  }
  return std::nullopt;
}

std::optional<std::string> HostPair::HostsFilesUnavailable() {
  // Tried in a child, so the test's own mount namespace stays as it is; the exit status carries
  // the answer.
  const pid_t child = fork();
  if (child == 0) {
    const bool own = unshare(CLONE_NEWNS) == 0 &&
                     mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    // _exit skips the exit handlers and buffered output inherited from the test.
    _exit(own ? 0 : 1);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    return "no mount namespace of its own can be made here (in a chroot, say), so a program "
           "cannot be given a hosts file of its own";
  }
  return std::nullopt;
}

bool HostPair::Run(const std::vector<std::string>& command, std::string* problem) const {
  const ToolResult result = RunTool(command);
  if (result.status != 0) {
    std::string text;
    for (const std::string& word : command) {
      text += word + " ";
    }
    *problem = "\"" + text + "\" failed: " + result.output;
    return false;
  }
  return true;
}

// For side 1 held by process 4321, "ip link set lo up" runs as "nsenter --net=/proc/4321/ns/net --
// ip link set lo up".
bool HostPair::RunInside(int side, const std::string& command, std::string* problem) const {
  std::vector<std::string> words = {"nsenter", "--net=" + NamespacePath(side), "--"};
  for (std::string& word : Words(command)) {
    words.push_back(std::move(word));
  }
  return Run(words, problem);
}

bool HostPair::Create(std::string* problem) {
  // Both holders must exist before the link is made, since its command names the second by process
  // id. On failure, what was made so far stays until the destructor.
  for (pid_t& holder : holders_) {
    holder = StartHolder();
    if (holder == 0) {
      *problem = "a network namespace could not be made";
      return false;
    }
  }
  // The link is made inside the first namespace with its other end in the
  // second, so it never exists in the machine's own network.
  if (!RunInside(0,
                 std::string("ip link add ") + LINKS[0] + " type veth peer name " + LINKS[1] +
                     " netns " + std::to_string(holders_[1]),
                 problem)) {
    return false;
  }
  for (int side = 0; side < 2; ++side) {
    if (!RunInside(side,
                   std::string("ip addr add ") + ADDRESSES[side] + PREFIX + " dev " + LINKS[side],
                   problem) ||
        !RunInside(side, std::string("ip link set ") + LINKS[side] + " up", problem) ||
        !RunInside(side, "ip link set lo up", problem)) {
      return false;
    }
  }
  // A writable array, because mkdtemp puts the chosen name in place of the X's.
  char pattern[] = "/tmp/jotnet2-hosts-XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    *problem = "no folder for the hosts file";
    return false;
  }
  folder_ = pattern;
  std::ofstream hosts(folder_ + "/hosts");
  hosts << "127.0.0.1\tlocalhost\n";
  for (int side = 0; side < 2; ++side) {
    hosts << ADDRESSES[side] << "\t" << HOST_NAMES[side] << "\n";
  }
  return true;
}

// Good only while the holder lives, so after a successful Create and before the destructor.
std::string HostPair::NamespacePath(int side) const {
  return "/proc/" + std::to_string(holders_[side]) + "/ns/net";
}

// Both sides share one file, as it names both hosts.
std::string HostPair::HostsFile(int) const {
  return folder_ + "/hosts";
}

const char* HostPair::Address(int side) const {
  return ADDRESSES[side];
}

const char* HostPair::HostName(int side) const {
  return HOST_NAMES[side];
}

// setns moves only the calling thread, so the work gets a thread of its own and the caller stays
// in its namespace. A task that itself returns -1 looks the same as a failed entry, and an
// exception leaving task would end the whole process.
int HostPair::RunInside(int side, const std::function<int()>& task) const {
  int result = -1;
  std::thread inside([&] {
    const int space = open(NamespacePath(side).c_str(), O_RDONLY | O_CLOEXEC);
    if (space >= 0 && setns(space, CLONE_NEWNET) == 0) {
      result = task();
    }
    if (space >= 0) {
      close(space);
    }
  });
  // The thread writes result by reference, so it has to finish before result is read.
  inside.join();
  return result;
}

}  // namespace user_test
