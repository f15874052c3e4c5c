// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// An office on one network: N hosts, each a network namespace of the
// benchmark's own joined to the others by a bridge, each running one copy
// of the real program (offscreen, on port 6711, logging its notes). Every
// host sends one note to every other host with jotnet2-send, one sender
// process per host sending to all the others in one call; the figure is the
// wall time from the start of the senders until every sender has ended and
// every copy's note log holds a note from each other host. Then the same
// exchange with the bare Qt program (bare_note_program) in place of the real
// program, on the same network. N is 25 and 100; each figure is the median
// of several rounds, the program and its yardstick taking turns.
//
// The namespaces are held by child processes and die with them, so nothing
// is left behind; the addresses (10.77.0.0/16) exist only inside them. The
// benchmark is skipped, saying why, where namespaces cannot be made. Prints
// "office-N-seconds: OURS REFERENCE" and "office-N-peak-memory-mib: OURS
// REFERENCE" (the sum of the copies' peak resident memory), and
// "office-N-settled-seconds: OURS REFERENCE", the time until no copy has
// used the processor for half a second (the notes' windows made too), or
// "- -" for a skipped size.
//
//   office_bench [ROUNDS]
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/figures.h"
#include "tests/support/harness/child_process.h"
#include "tests/support/harness/program_run.h"
#include "tests/support/harness/wait.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::seconds;
using test_harness::ChildProcess;
using test_harness::ChildStart;

constexpr int PORT = 6711;
constexpr int DEFAULT_ROUNDS = 3;
constexpr int MAX_ROUNDS = 20;
constexpr const char* SEPARATOR = "===========================================\r\n";
// What one copy may take, with a window for each of 99 notes, and what the
// machine keeps for everyone else; a round is given up when less is left.
constexpr long MIB_PER_COPY = 150;
constexpr long MIB_KEPT_FREE = 2048;
constexpr long MIB_ABORT_BELOW = 1024;
const auto START_DEADLINE = seconds(180);
const auto EXCHANGE_DEADLINE = seconds(300);
const auto POLL = std::chrono::milliseconds(20);
// Less processor time than this between two polls, summed over every copy,
// for this long, is a settled office.
constexpr double QUIET_MICROSECONDS = 2000;
const auto QUIET_SPELL = std::chrono::milliseconds(500);

enum class Kind { Ours, BareQt };

long MemoryAvailableMib() {
  std::ifstream info("/proc/meminfo");
  for (std::string key; info >> key;) {
    long kib = 0;
    info >> kib;
    if (key == "MemAvailable:") {
      return kib / 1024;
    }
    info.ignore(64, '\n');
  }
  return 0;
}

// The kernel's value at path, or -1.
long KernelValue(const char* path) {
  std::ifstream file(path);
  long value = -1;
  file >> value;
  return file ? value : -1;
}

// 10.77.x.y for host (0 on), inside the office only.
std::string Address(int host) {
  return "10.77." + std::to_string(host / 200) + "." + std::to_string(1 + host % 200);
}

// A child that waits in a network namespace of its own until it is killed
// (or the benchmark ends); 0 when the namespace cannot be made.
pid_t StartHolder() {
  int ready[2];
  if (pipe2(ready, O_CLOEXEC) != 0) {
    return 0;
  }
  const pid_t holder = fork();
  if (holder == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const char made = unshare(CLONE_NEWNET) == 0 ? 1 : 0;
    static_cast<void>(write(ready[1], &made, 1));
    for (;;) {
      pause();
    }
  }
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

// What a child runs before its program to join holder's network.
std::function<bool(std::string*)> EnterNetworkOf(pid_t holder) {
  const std::string path = "/proc/" + std::to_string(holder) + "/ns/net";
  return [path](std::string* problem) {
    const int space = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const bool entered = space >= 0 && setns(space, CLONE_NEWNET) == 0;
    if (space >= 0) {
      close(space);
    }
    if (!entered) {
      *problem = "could not enter the network of " + path;
    }
    return entered;
  };
}

// The hosts' namespaces and the bridge's, held while the office lives.
class Office {
 public:
  explicit Office(int hosts) : hosts_(hosts) {}
  ~Office() {
    for (pid_t holder : holders_) {
      kill(holder, SIGKILL);
      waitpid(holder, nullptr, 0);
    }
  }
  Office(const Office&) = delete;
  Office& operator=(const Office&) = delete;

  int Hosts() const { return hosts_; }
  pid_t Holder(int host) const { return holders_[1 + host]; }

  // Makes the namespaces and the network; false with the problem.
  bool Build(std::string* problem) {
    for (int index = 0; index <= hosts_; ++index) {
      const pid_t holder = StartHolder();
      if (holder == 0) {
        *problem = "a network namespace could not be made";
        return false;
      }
      holders_.push_back(holder);
    }
    // Every link is made in the bridge's namespace with its other end in a
    // host's, so none exists in the machine's own network.
    std::string bridge = "link add office type bridge\nlink set office up\n";
    for (int host = 0; host < hosts_; ++host) {
      const std::string port = "host" + std::to_string(host);
      bridge += "link add " + port + " type veth peer name eth0 netns " +
                std::to_string(Holder(host)) + "\nlink set " + port + " master office up\n";
    }
    if (!RunIp(holders_[0], bridge, problem)) {
      return false;
    }
    for (int host = 0; host < hosts_; ++host) {
      if (!RunIp(Holder(host),
                 "addr add " + Address(host) + "/16 dev eth0\nlink set eth0 up\nlink set lo up\n",
                 problem)) {
        return false;
      }
    }
    return true;
  }

 private:
  static bool RunIp(pid_t holder, const std::string& commands, std::string* problem) {
    const test_harness::ChildResult result = test_harness::RunChild(
        {.arguments = {"ip", "-batch", "-"}, .input = commands, .enter = EnterNetworkOf(holder)},
        seconds(60));
    if (result.exitStatus != 0) {
      *problem = "ip -batch failed: " + result.output;
      return false;
    }
    return true;
  }

  int hosts_;
  std::vector<pid_t> holders_;
};

// The process ids of pid and everything it started.
std::vector<pid_t> ProcessTree(pid_t pid) {
  std::vector<pid_t> tree = {pid};
  for (std::size_t at = 0; at < tree.size() && tree.size() < 64; ++at) {
    const std::string task = std::to_string(tree[at]);
    std::ifstream children("/proc/" + task + "/task/" + task + "/children");
    for (pid_t child = 0; children >> child;) {
      tree.push_back(child);
    }
  }
  return tree;
}

// Processor time of pid and everything it started, in microseconds.
double TreeCpuMicroseconds(pid_t pid) {
  double total = 0;
  for (pid_t member : ProcessTree(pid)) {
    total += ThreadsCpuMicroseconds(member);
  }
  return total;
}

long PeakResidentKib(pid_t pid) {
  long total = 0;
  for (pid_t member : ProcessTree(pid)) {
    std::ifstream status("/proc/" + std::to_string(member) + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("VmHWM:", 0) == 0) {
        total += std::atol(line.c_str() + 6);
      }
    }
  }
  return total;
}

// One host's copy of the program under test.
class Copy {
 public:
  Copy(Kind kind, const Office& office, int host) {
    const auto enter = EnterNetworkOf(office.Holder(host));
    if (kind == Kind::Ours) {
      run_ = std::make_unique<test_harness::ProgramRun>();
      for (const auto& [key, value] : {std::pair{"MyName", "Host " + std::to_string(host)},
                                       {"Beep", "No"},
                                       {"LogJotnet", "Yes"}}) {
        run_->WriteSetting("Jotnet/2", key, value);
      }
      log_ = run_->FilePath("JOTNET2.LOG");
      run_->Launch({.enter = enter});
      return;
    }
    char pattern[] = "/tmp/jotnet2-office-XXXXXX";
    folder_ = ::mkdtemp(pattern);
    log_ = folder_ / "NOTES.LOG";
    std::vector<std::string> environment = test_harness::EnvironmentWithout({"QT_QPA_PLATFORM="});
    environment.push_back("QT_QPA_PLATFORM=offscreen");
    bare_ = std::make_unique<ChildProcess>(ChildStart{
        .arguments = {(test_harness::BuildDir() / "bench" / "bare_note_program").string(),
                      std::to_string(PORT), log_.string()},
        .environment = environment,
        .outputPath = (folder_ / "program.out").string(),
        .enter = enter});
  }
  ~Copy() {
    bare_.reset();
    run_.reset();
    if (!folder_.empty()) {
      std::error_code ignored;
      fs::remove_all(folder_, ignored);
    }
  }
  Copy(const Copy&) = delete;
  Copy& operator=(const Copy&) = delete;

  pid_t Pid() const { return run_ ? run_->Pid() : bare_->Pid(); }
  bool Running() { return run_ ? run_->Running() : bare_->Running(); }
  bool Listening() const { return test_harness::ProcessListens(Pid(), PORT); }
  int LoggedNotes() const {
    const std::string log = test_harness::ReadWholeFile(log_);
    int separators = 0;
    for (std::size_t at = log.find(SEPARATOR); at != std::string::npos;
         at = log.find(SEPARATOR, at + 1)) {
      ++separators;
    }
    return separators / 2;
  }
  std::string Output() const {
    return run_ ? run_->Output() : test_harness::ReadWholeFile(folder_ / "program.out");
  }

 private:
  std::unique_ptr<test_harness::ProgramRun> run_;
  std::unique_ptr<ChildProcess> bare_;
  fs::path folder_;
  fs::path log_;
};

struct Outcome {
  double seconds = 0;
  double settledSeconds = 0;
  long peakMemoryMib = 0;
};

// Polls until condition holds; fails with the problem failure names, at
// the deadline, or when the machine runs short of memory.
bool Await(const std::function<bool()>& condition, const std::function<std::string()>& failure,
           Clock::duration deadline, const std::string& what, std::string* problem) {
  const test_harness::WaitResult result = test_harness::WaitUntil(
      condition,
      [&]() -> std::string {
        if (MemoryAvailableMib() < MIB_ABORT_BELOW) {
          return "the machine ran short of memory";
        }
        return failure();
      },
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline), POLL);
  if (!result) {
    *problem = what + ": " + (result.seen.empty() ? "the deadline passed" : result.seen);
  }
  return result.held;
}

// One exchange of everyone to everyone; none with the problem.
std::optional<Outcome> Exchange(Kind kind, const Office& office, std::string* problem) {
  const int hosts = office.Hosts();
  std::vector<std::unique_ptr<Copy>> copies;
  for (int host = 0; host < hosts; ++host) {
    copies.push_back(std::make_unique<Copy>(kind, office, host));
  }
  const auto started = Clock::now();
  for (int host = 0; host < hosts; ++host) {
    Copy& copy = *copies[host];
    const auto left = START_DEADLINE - (Clock::now() - started);
    if (!Await([&] { return copy.Listening(); },
               [&]() -> std::string { return copy.Running() ? "" : "it ended: " + copy.Output(); },
               left, "host " + std::to_string(host) + " did not listen", problem)) {
      return std::nullopt;
    }
  }
  const fs::path sender = test_harness::BuildDir() / "jotnet2-send";
  const auto begun = Clock::now();
  std::vector<std::unique_ptr<ChildProcess>> senders;
  for (int host = 0; host < hosts; ++host) {
    ChildStart start{.arguments = {sender.string(), "-p", std::to_string(PORT), "-n",
                                   "Host " + std::to_string(host)},
                     .input = "A note from host " + std::to_string(host) + ".\n",
                     .enter = EnterNetworkOf(office.Holder(host))};
    for (int other = 0; other < hosts; ++other) {
      if (other != host) {
        start.arguments.push_back(Address(other));
      }
    }
    senders.push_back(std::make_unique<ChildProcess>(start));
  }
  const auto sent = [&] {
    return std::all_of(senders.begin(), senders.end(), [](auto& one) { return one->Exited(); });
  };
  if (!Await(
          sent, [] { return std::string(); }, EXCHANGE_DEADLINE, "the senders did not end",
          problem)) {
    return std::nullopt;
  }
  for (int host = 0; host < hosts; ++host) {
    if (senders[host]->ExitStatus() != 0) {
      *problem = "the sender of host " + std::to_string(host) + " ended with status " +
                 std::to_string(senders[host]->ExitStatus());
      return std::nullopt;
    }
  }
  const auto logged = [&] {
    return std::all_of(copies.begin(), copies.end(),
                       [&](auto& copy) { return copy->LoggedNotes() >= hosts - 1; });
  };
  if (!Await(
          logged, [] { return std::string(); }, EXCHANGE_DEADLINE - (Clock::now() - begun),
          "not every note was logged", problem)) {
    return std::nullopt;
  }
  Outcome outcome;
  outcome.seconds = std::chrono::duration<double>(Clock::now() - begun).count();
  // The notes are answered and logged; the windows that show them may be
  // made later. The exchange has settled when no copy has used the
  // processor for a while.
  const auto busy = [&] {
    double total = 0;
    for (auto& copy : copies) {
      total += TreeCpuMicroseconds(copy->Pid());
    }
    return total;
  };
  double last = busy();
  auto lastChange = Clock::now();
  const auto quiet = [&] {
    const double now = busy();
    if (now - last > QUIET_MICROSECONDS) {
      lastChange = Clock::now();
    }
    last = now;
    return Clock::now() - lastChange >= QUIET_SPELL;
  };
  if (!Await(
          quiet, [] { return std::string(); }, EXCHANGE_DEADLINE, "the copies did not settle",
          problem)) {
    return std::nullopt;
  }
  outcome.settledSeconds =
      std::max(outcome.seconds, std::chrono::duration<double>(lastChange - begun).count());
  for (auto& copy : copies) {
    outcome.peakMemoryMib += PeakResidentKib(copy->Pid());
  }
  outcome.peakMemoryMib /= 1024;
  return outcome;
}

// Why no office can be made here, if none can.
std::optional<std::string> Unavailable() {
  if (geteuid() != 0) {
    return "making network namespaces needs root";
  }
  if (test_harness::FindProgram("ip").empty()) {
    return "the ip tool is not installed";
  }
  return std::nullopt;
}

// Why an office of hosts copies would not fit the machine, if it would not.
std::optional<std::string> TooBig(int hosts) {
  const long needed = hosts * MIB_PER_COPY + MIB_KEPT_FREE;
  if (MemoryAvailableMib() < needed) {
    return "less than " + std::to_string(needed) + " MiB of memory is available";
  }
  // Each copy takes an inotify instance or two, all of them the same user's.
  const long instances = KernelValue("/proc/sys/fs/inotify/max_user_instances");
  if (instances >= 0 && instances < 2L * hosts + 64) {
    return "fs.inotify.max_user_instances is " + std::to_string(instances);
  }
  // Each host's neighbour table holds every other host.
  const long neighbours = KernelValue("/proc/sys/net/ipv4/neigh/default/gc_thresh3");
  if (neighbours >= 0 && neighbours < hosts) {
    return "net.ipv4.neigh.default.gc_thresh3 is " + std::to_string(neighbours);
  }
  return std::nullopt;
}

void PrintSkipped(int hosts, const std::string& why) {
  std::printf("office-%d: skipped: %s\n", hosts, why.c_str());
  for (const char* figure : {"seconds", "settled-seconds", "peak-memory-mib"}) {
    std::printf("office-%d-%s: - -\n", hosts, figure);
  }
}

// Runs the office of hosts; false when it could not be measured.
bool Measure(int hosts, int rounds) {
  const std::string name = "office-" + std::to_string(hosts);
  const auto skip = [&](const std::string& why) { PrintSkipped(hosts, why); };
  if (const auto why = TooBig(hosts)) {
    skip(*why);
    return true;
  }
  Office office(hosts);
  std::string problem;
  if (!office.Build(&problem)) {
    skip(problem);
    return true;
  }
  std::vector<double> seconds[2];
  std::vector<double> settled[2];
  long memory[2] = {0, 0};
  for (int round = 0; round < rounds; ++round) {
    for (Kind kind : {Kind::Ours, Kind::BareQt}) {
      const int index = kind == Kind::Ours ? 0 : 1;
      const std::optional<Outcome> outcome = Exchange(kind, office, &problem);
      if (!outcome) {
        std::printf("%s: %s failed: %s\n", name.c_str(), index == 0 ? "jotnet2" : "bare Qt",
                    problem.c_str());
        return false;
      }
      std::fprintf(stderr, "%s round %d %s: %.2f s, settled %.2f s, %ld MiB\n", name.c_str(), round,
                   index == 0 ? "jotnet2" : "bare Qt", outcome->seconds, outcome->settledSeconds,
                   outcome->peakMemoryMib);
      seconds[index].push_back(outcome->seconds);
      settled[index].push_back(outcome->settledSeconds);
      memory[index] = std::max(memory[index], outcome->peakMemoryMib);
    }
  }
  std::printf("%s: %d notes a round, %d rounds\n", name.c_str(), hosts * (hosts - 1), rounds);
  std::printf("%s-seconds: %.2f %.2f\n", name.c_str(), Median(seconds[0]), Median(seconds[1]));
  std::printf("%s-settled-seconds: %.2f %.2f\n", name.c_str(), Median(settled[0]),
              Median(settled[1]));
  std::printf("%s-peak-memory-mib: %ld %ld\n", name.c_str(), memory[0], memory[1]);
  std::fflush(stdout);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::clamp(std::atoi(argv[1]), 1, MAX_ROUNDS) : DEFAULT_ROUNDS;
  // What the hosts run is built with the benchmarks (all_benchmarks); a
  // build without it is a failure, not a reason to skip.
  for (const char* program : {"jotnet2", "jotnet2-send", "bench/bare_note_program"}) {
    if (!fs::exists(test_harness::BuildDir() / program)) {
      std::printf("office: failed: %s is not built in %s\n", program,
                  test_harness::BuildDir().c_str());
      return 1;
    }
  }
  if (const auto why = Unavailable()) {
    for (int hosts : {25, 100}) {
      PrintSkipped(hosts, *why);
    }
    return 0;
  }
  bool measured = true;
  for (int hosts : {25, 100}) {
    measured = Measure(hosts, rounds) && measured;
  }
  return measured ? 0 : 1;
}
