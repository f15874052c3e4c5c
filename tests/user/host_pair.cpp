// Two network namespaces joined by a veth pair, made with the ip tool.
#include "tests/user/host_pair.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include "tests/user/tool_run.h"

namespace user_test {

namespace {

namespace fs = std::filesystem;

// A private /30 of the tests' own; it exists only inside the namespaces.
constexpr const char* ADDRESSES[2] = {"192.168.213.1", "192.168.213.2"};
constexpr const char* PREFIX = "/30";
constexpr const char* HOST_NAMES[2] = {"jotnet-a", "jotnet-b"};
constexpr const char* NAME_PREFIX = "jtu";

std::vector<std::string> Words(const std::string& command) {
  std::istringstream in(command);
  std::vector<std::string> words;
  std::string word;
  while (in >> word) {
    words.push_back(word);
  }
  return words;
}

// Namespaces that an earlier run of these tests left behind when it was
// killed: named for a process that no longer runs.
void RemoveLeftovers() {
  const std::regex ours(std::string("^") + NAME_PREFIX + "([0-9]+)[ab]\\b");
  std::istringstream list(RunTool({"ip", "netns", "list"}).output);
  std::string line;
  while (std::getline(list, line)) {
    std::smatch match;
    if (std::regex_search(line, match, ours) && !fs::exists("/proc/" + match[1].str())) {
      RunTool({"ip", "netns", "delete", match[0].str()});
    }
  }
}

}  // namespace

HostPair::~HostPair() {
  for (const std::string& name : names_) {
    if (!name.empty()) {
      RunTool({"ip", "netns", "delete", name});
    }
  }
  if (!folder_.empty()) {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
}

std::optional<std::string> HostPair::Unavailable() {
  if (geteuid() != 0) {
    return "making network namespaces needs root";
  }
  if (!ToolInstalled("ip")) {
    return "the ip tool (iproute2) is not installed";
  }
  return std::nullopt;
}

bool HostPair::Run(const std::string& command, std::string* problem) const {
  const ToolResult result = RunTool(Words(command));
  if (result.status != 0) {
    *problem = "\"" + command + "\" failed: " + result.output;
    return false;
  }
  return true;
}

bool HostPair::Create(std::string* problem) {
  RemoveLeftovers();
  const std::string stem = NAME_PREFIX + std::to_string(getpid());
  const std::string links[2] = {"v" + stem + "a", "v" + stem + "b"};
  for (int side = 0; side < 2; ++side) {
    const std::string name = stem + (side == 0 ? "a" : "b");
    if (!Run("ip netns add " + name, problem)) {
      return false;
    }
    names_[side] = name;
  }
  if (!Run("ip link add " + links[0] + " netns " + names_[0] + " type veth peer name " + links[1] +
               " netns " + names_[1],
           problem)) {
    return false;
  }
  for (int side = 0; side < 2; ++side) {
    const std::string inside = "ip -n " + names_[side] + " ";
    if (!Run(inside + "addr add " + ADDRESSES[side] + PREFIX + " dev " + links[side], problem) ||
        !Run(inside + "link set " + links[side] + " up", problem) ||
        !Run(inside + "link set lo up", problem)) {
      return false;
    }
  }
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

std::string HostPair::NamespacePath(int side) const {
  return "/run/netns/" + names_[side];
}

std::string HostPair::HostsFile(int) const {
  return folder_ + "/hosts";
}

const char* HostPair::Address(int side) const {
  return ADDRESSES[side];
}

const char* HostPair::HostName(int side) const {
  return HOST_NAMES[side];
}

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
  inside.join();
  return result;
}

}  // namespace user_test
