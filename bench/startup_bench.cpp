// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Start-up, memory and idle cost of the real program against a bare Qt
// dialog, both built in the same build and started the same way on the X
// server of DISPLAY: each from a fresh folder of its own (the program with
// a profile that holds its user's name, so that no prompt comes first), on
// a free loopback port, on the xcb platform. Measured for both:
//
//   - the time from the start of the process to its first top-level window
//     being viewable (mapped, and so is everything it sits in, the window
//     manager's frame included), median of several starts taken in turns;
//   - the resident memory (VmRSS) a little after that;
//   - the processor ticks (utime + stime) and the wake-ups (context
//     switches of every thread) over ten idle seconds, both running.
//
// Exit status 0 when everything was measured, 1 when a program failed to
// show its window or did not end well, 77 when there is no X server.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/program_copy.h"

namespace {

namespace fs = std::filesystem;
using program_copy::Clock;
using program_copy::ProgramCopy;

constexpr int ROUNDS = 11;
constexpr auto VISIBLE_DEADLINE = std::chrono::seconds(30);
constexpr auto STOP_DEADLINE = std::chrono::seconds(30);
// Time for what a program does just after its window appears (the first
// paint, deferred work) before its memory is read and its idling counted.
constexpr auto SETTLE_TIME = std::chrono::seconds(2);
constexpr auto IDLE_TIME = std::chrono::seconds(10);
constexpr int EXIT_SKIPPED = 77;

double Milliseconds(Clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

// Watches the X server for the top-level windows that clients create and
// tells when one of a given process is viewable. The root window's
// substructure events announce every new top-level window; each is then
// watched itself, so that its mapping inside the window manager's frame
// wakes the watch as well as the mapping of the frame.
class WindowWatch {
 public:
  WindowWatch() : connection_(xcb_connect(nullptr, nullptr)) {
    if (!Connected()) {
      return;
    }
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
    const char name[] = "_NET_WM_PID";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, sizeof name - 1, name), nullptr);
    if (atom != nullptr) {
      pidAtom_ = atom->atom;
      std::free(atom);
    }
  }

  ~WindowWatch() { xcb_disconnect(connection_); }

  WindowWatch(const WindowWatch&) = delete;
  WindowWatch& operator=(const WindowWatch&) = delete;

  bool Connected() const { return xcb_connection_has_error(connection_) == 0; }

  // Drops the windows seen so far; called before a process is started.
  void Forget() {
    TakeQueuedEvents();
    created_.clear();
  }

  // Waits until a top-level window of process pid is viewable; false when
  // the process ends first, the deadline passes or the connection breaks.
  bool WaitUntilVisible(pid_t pid, Clock::time_point deadline, const std::function<bool()>& ended) {
    while (Connected() && !ended()) {
      TakeQueuedEvents();
      for (const xcb_window_t window : created_) {
        if (Viewable(window) && OwnedBy(window, pid)) {
          return true;
        }
      }
      if (Clock::now() > deadline) {
        return false;
      }
      pollfd ready = {xcb_get_file_descriptor(connection_), POLLIN, 0};
      ::poll(&ready, 1, 20);
    }
    return false;
  }

 private:
  void TakeQueuedEvents() {
    xcb_flush(connection_);
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
      if ((event->response_type & 0x7f) == XCB_CREATE_NOTIFY) {
        const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
        if (created->parent == root_ && !created->override_redirect) {
          created_.push_back(created->window);
          const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
          xcb_change_window_attributes(connection_, created->window, XCB_CW_EVENT_MASK, &mask);
        }
      }
      std::free(event);
    }
    xcb_flush(connection_);
  }

  bool Viewable(xcb_window_t window) {
    xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
        connection_, xcb_get_window_attributes(connection_, window), nullptr);
    const bool viewable = attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    return viewable;
  }

  bool OwnedBy(xcb_window_t window, pid_t pid) {
    xcb_get_property_reply_t* property = xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1),
        nullptr);
    bool owned = false;
    if (property != nullptr && xcb_get_property_value_length(property) == 4) {
      uint32_t owner = 0;
      std::memcpy(&owner, xcb_get_property_value(property), sizeof owner);
      owned = owner == static_cast<uint32_t>(pid);
    }
    std::free(property);
    return owned;
  }

  xcb_connection_t* connection_;
  xcb_window_t root_ = 0;
  xcb_atom_t pidAtom_ = XCB_ATOM_NONE;
  std::vector<xcb_window_t> created_;
};

// What the kernel counts for a running process.
struct ProcessCounts {
  long ticks = 0;    // utime + stime, in clock ticks.
  long wakeUps = 0;  // Context switches of all its threads.
  long residentKiB = 0;
};

long StatusField(const fs::path& status, const std::string& key) {
  std::ifstream in(status);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(key + ":", 0) == 0) {
      return std::strtol(line.c_str() + key.size() + 1, nullptr, 10);
    }
  }
  return 0;
}

ProcessCounts CountsOf(pid_t pid) {
  const fs::path proc = "/proc/" + std::to_string(pid);
  ProcessCounts counts;
  // The fields after the command name, which is in parentheses and may
  // hold spaces: state is field 3, utime and stime are fields 14 and 15.
  const std::string stat = program_copy::ReadWholeFile(proc / "stat");
  const std::size_t close = stat.rfind(')');
  if (close != std::string::npos) {
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    for (int number = 3; number <= 15 && fields >> field; ++number) {
      if (number >= 14) {
        counts.ticks += std::strtol(field.c_str(), nullptr, 10);
      }
    }
  }
  std::error_code ignored;
  for (const auto& task : fs::directory_iterator(proc / "task", ignored)) {
    counts.wakeUps += StatusField(task.path() / "status", "voluntary_ctxt_switches") +
                      StatusField(task.path() / "status", "nonvoluntary_ctxt_switches");
  }
  counts.residentKiB = StatusField(proc / "status", "VmRSS");
  return counts;
}

// One of the two programs under measurement, started from a fresh folder
// prepared as for the program (its profile, its configuration folder for
// the window-position store) and linked into it, with a free port as its
// argument, which the bare dialog ignores.
class StartedProgram {
 public:
  StartedProgram(WindowWatch* watch, const fs::path& program)
      : folder_(program_copy::ProfileSettings{{"MyName", "Bench"}}) {
    const fs::path linked = folder_.Dir() / program.filename();
    if (!fs::exists(fs::symlink_status(linked))) {
      fs::create_symlink(fs::absolute(program), linked);
    }
    const std::vector<std::string> environment = Environment();
    const std::string output = (folder_.Dir() / "program.out").string();
    const std::string port = std::to_string(folder_.Port());
    watch->Forget();
    const Clock::time_point start = Clock::now();
    child_ = std::make_unique<test_harness::ChildProcess>(test_harness::ChildStart{
        .arguments = {linked.string(), port}, .environment = environment, .outputPath = output});
    visible_ = child_->Started() && watch->WaitUntilVisible(child_->Pid(), start + VISIBLE_DEADLINE,
                                                            [this] { return child_->Exited(); });
    milliseconds_ = Milliseconds(Clock::now() - start);
  }

  bool Visible() const { return visible_; }
  bool Running() { return child_->Running(); }
  double StartMilliseconds() const { return milliseconds_; }
  ProcessCounts Counts() const { return CountsOf(child_->Pid()); }
  std::string Output() const { return program_copy::ReadWholeFile(folder_.Dir() / "program.out"); }

  // Asks the process to end with SIGTERM; its exit status, or -1 when it
  // did not end within the deadline (it is killed then).
  int Stop() {
    child_->Signal(SIGTERM);
    const int status = child_->WaitForExit(STOP_DEADLINE);
    if (status == -1) {
      child_->Kill();
    }
    return status;
  }

 private:
  std::vector<std::string> Environment() const {
    std::vector<std::string> environment =
        test_harness::EnvironmentWithout({"XDG_CONFIG_HOME=", "QT_QPA_PLATFORM="});
    environment.push_back("XDG_CONFIG_HOME=" + (folder_.Dir() / "config").string());
    environment.push_back("QT_QPA_PLATFORM=xcb");
    return environment;
  }

  ProgramCopy folder_;
  std::unique_ptr<test_harness::ChildProcess> child_;
  bool visible_ = false;
  double milliseconds_ = 0;
};

// Whether the program showed its window; says why not when it did not.
bool Reported(StartedProgram& started, const fs::path& program) {
  if (!started.Visible()) {
    std::fprintf(stderr, "%s %s; its output:\n%s\n", program.c_str(),
                 started.Running() ? "showed no window in time" : "ended before it showed a window",
                 started.Output().c_str());
  }
  return started.Visible();
}

// Start-up times of the two programs, started in turns after one start of
// each to bring their files into the cache; false when one failed.
bool MedianStartUps(WindowWatch* watch, const fs::path& ours, const fs::path& reference,
                    double* oursMedian, double* referenceMedian) {
  std::vector<double> oursTimes;
  std::vector<double> referenceTimes;
  for (int round = -1; round < ROUNDS; ++round) {
    for (const bool isOurs : {true, false}) {
      const fs::path& program = isOurs ? ours : reference;
      StartedProgram started(watch, program);
      if (!Reported(started, program)) {
        return false;
      }
      if (round >= 0) {
        (isOurs ? oursTimes : referenceTimes).push_back(started.StartMilliseconds());
      }
      started.Stop();
    }
  }
  std::sort(oursTimes.begin(), oursTimes.end());
  std::sort(referenceTimes.begin(), referenceTimes.end());
  *oursMedian = oursTimes[ROUNDS / 2];
  *referenceMedian = referenceTimes[ROUNDS / 2];
  return true;
}

}  // namespace

int main() {
  WindowWatch watch;
  if (!watch.Connected()) {
    std::fprintf(stderr, "no X server at DISPLAY; the start-up benchmark needs one\n");
    return EXIT_SKIPPED;
  }
  const fs::path ours = program_copy::BuildDir() / "jotnet2";
  const fs::path reference = program_copy::BuildDir() / "bench" / "bare_dialog";

  double oursStart = 0;
  double referenceStart = 0;
  if (!MedianStartUps(&watch, ours, reference, &oursStart, &referenceStart)) {
    return 1;
  }
  std::printf("startup-ms   jotnet2 %.1f   bare-dialog %.1f   (median of %d starts each)\n",
              oursStart, referenceStart, ROUNDS);

  StartedProgram oursRunning(&watch, ours);
  StartedProgram referenceRunning(&watch, reference);
  if (!Reported(oursRunning, ours) || !Reported(referenceRunning, reference)) {
    return 1;
  }
  std::this_thread::sleep_for(SETTLE_TIME);
  const ProcessCounts oursBefore = oursRunning.Counts();
  const ProcessCounts referenceBefore = referenceRunning.Counts();
  std::this_thread::sleep_for(IDLE_TIME);
  const ProcessCounts oursAfter = oursRunning.Counts();
  const ProcessCounts referenceAfter = referenceRunning.Counts();
  if (!oursRunning.Running() || !referenceRunning.Running()) {
    std::fprintf(stderr, "a program ended while it idled; outputs:\n%s\n%s\n",
                 oursRunning.Output().c_str(), referenceRunning.Output().c_str());
    return 1;
  }
  const long seconds = static_cast<long>(IDLE_TIME.count());
  std::printf("rss-kib      jotnet2 %ld   bare-dialog %ld   (%lld s after start)\n",
              oursBefore.residentKiB, referenceBefore.residentKiB,
              static_cast<long long>(SETTLE_TIME.count()));
  std::printf("idle-ticks   jotnet2 %ld   bare-dialog %ld   (utime + stime over %ld s, %ld a s)\n",
              oursAfter.ticks - oursBefore.ticks, referenceAfter.ticks - referenceBefore.ticks,
              seconds, ::sysconf(_SC_CLK_TCK));
  std::printf("idle-wakeups jotnet2 %ld   bare-dialog %ld   (context switches over %ld s)\n",
              oursAfter.wakeUps - oursBefore.wakeUps,
              referenceAfter.wakeUps - referenceBefore.wakeUps, seconds);

  const int status = oursRunning.Stop();
  std::printf("jotnet2 exit status after SIGTERM: %d\n", status);
  return status == 0 ? 0 : 1;
}
