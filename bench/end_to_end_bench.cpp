// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The real program end to end against its yardsticks, each measured in the
// same run, by turns: a bare Qt program that answers, logs and shows each
// note in a dialog of its own (bare_note_program), and two listeners in C
// that answer and log: one serial (serial_listener), one on one thread
// with epoll, the most one listening thread answers (epoll_listener). All
// of them share one open of the log among the notes of one wake-up, as the
// program does.
//
// - The rate: 2,000 notes from 100 addresses the subject has not seen
//   before, 20 from each (within the rate the program holds an address to),
//   one after another from each address, all addresses at once, no note
//   sent first: notes answered and logged per second, against each C
//   listener, with 10-byte and 3 KB notes. Most of these notes are past the
//   program's bound of note windows and wait in the note history; on X the
//   windows made are counted, and the processor time is also given per
//   window made. Offscreen, the rate is measured again beside a busy loop on
//   each processor the benchmark may use.
// - The shown note: 200 notes, each from an address of its own, sent 20 at
//   a time with a pause until the subject is idle, so that the bound of
//   note windows and the heap's room let every note get its window (on X
//   the windows are counted): processor time per shown note against the
//   bare Qt program, offscreen and, when DISPLAY names an X server, on it.
// - The main thread's wake-ups per note, with notes 30 ms apart.
// - The processor time per note with 10, 100 and 250 windows open (and the
//   bare Qt program's with 10 and 250).
//
// Processor time is read from the kernel's per-thread figures (ns) of the
// process under test. Each figure is the median of ROUNDS rounds, the
// program and its yardsticks taking turns, so that a change in the
// machine's load falls on all alike. Prints one line per figure:
// "NAME: OURS REFERENCE", then the spread: the lowest and highest of ours
// and of the reference, and the lowest of the rounds' ratios. Exits 1 when
// a subject did not start or a load lost a note.
#include <dirent.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#ifdef JOTNET_BENCH_XCB
#include <xcb/xcb.h>
#endif

#include "bench/figures.h"
#include "tests/e2e/load_peers.h"
#include "tests/e2e/program_copy.h"
#include "tests/support/harness/wait.h"
#include "tests/support/loopback.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using load_peers::LoopbackHost;
using load_peers::SendFrom;

constexpr int ROUNDS = 3;
constexpr std::size_t SHORT_NOTE = 10;
constexpr std::size_t LONG_NOTE = 3000;

enum class Kind { Ours, BareQt, SerialC, EpollC };

// Set when a subject did not start or a load lost a note; the exit status.
bool Failed = false;

// 127.0.0.host, or for host above 254 an address of 127.0.1.x on.
in_addr_t PeerAddress(int host) {
  return htonl((127u << 24) | (static_cast<unsigned>(host / 250) << 8) |
               static_cast<unsigned>(2 + host % 250));
}

// One process under test in a folder of its own.
class Subject {
 public:
  Subject(Kind kind, bool onX, const program_copy::ProfileSettings& extra = {})
      : port_(reserved_.Number()) {
    char pattern[] = "/tmp/jotnet2-e2e-XXXXXX";
    dir_ = ::mkdtemp(pattern);
    const fs::path built = program_copy::BuildDir();
    std::vector<std::string> arguments;
    if (kind == Kind::Ours) {
      program_copy::PlaceProgram(built / "jotnet2", dir_ / "jotnet2");
      if (fs::exists(built / "jotnet2.hlp")) {
        fs::copy_file(built / "jotnet2.hlp", dir_ / "jotnet2.hlp");
      }
      // No reverse lookups: a peer's name would be asked of the machine's
      // name server, off the loopback the benchmark keeps to, and the first
      // note of each new address would wait for it.
      program_copy::ProfileSettings settings = {
          {"MyName", "Bench"}, {"Beep", "No"}, {"ReverseLookup", "No"}};
      settings.insert(settings.end(), extra.begin(), extra.end());
      const std::string section = "Jotnet/2_" + std::to_string(port_);
      const std::string profile = (dir_ / "Jotnet2.INI").string();
      for (const auto& [key, value] : settings) {
        ProfileWrite(section.c_str(), key.c_str(), value.c_str(), profile.c_str());
      }
      arguments = {(dir_ / "jotnet2").string(), std::to_string(port_)};
      log_ = dir_ / "JOTNET2.LOG";
    } else {
      const char* name = kind == Kind::BareQt    ? "bare_note_program"
                         : kind == Kind::SerialC ? "serial_listener"
                                                 : "epoll_listener";
      log_ = dir_ / "NOTES.LOG";
      arguments = {(built / "bench" / name).string(), std::to_string(port_), log_.string()};
    }
    fs::create_directory(dir_ / "config");
    Launch(arguments, onX);
  }
  ~Subject() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  Subject(const Subject&) = delete;
  Subject& operator=(const Subject&) = delete;

  bool Ready() {
    return test_harness::WaitUntil([this] { return program_copy::ProgramCopy::Listening(port_); },
                                   std::chrono::seconds(20));
  }
  int Port() const { return port_; }
  pid_t Pid() const { return pid_; }
  // What the subject wrote on its standard output and error.
  std::string Output() const { return program_copy::ReadWholeFile(dir_ / "program.out"); }

  // Processor time of every live thread of the process, in microseconds.
  double CpuMicroseconds() const { return ThreadsCpuMicroseconds(pid_); }

  // Context switches of the main thread: each time it went to sleep, it
  // was woken once.
  long MainThreadSwitches() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/task/" + std::to_string(pid_) +
                         "/status");
    long switches = 0;
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) {
        switches += std::atol(line.c_str() + line.find(':') + 1);
      }
    }
    return switches;
  }

  // Write system calls of the whole process so far: the log's, and each
  // wake-up of an event loop through its wake-up descriptor.
  long WriteCalls() const {
    std::ifstream io("/proc/" + std::to_string(pid_) + "/io");
    for (std::string line; std::getline(io, line);) {
      if (line.rfind("syscw:", 0) == 0) {
        return std::atol(line.c_str() + 6);
      }
    }
    return 0;
  }

  // Waits until the process has used no processor time for a while: every
  // note is answered, logged and shown.
  void Settle() const {
    double last = CpuMicroseconds();
    int quiet = 0;
    const auto end = Clock::now() + std::chrono::seconds(60);
    while (quiet < 4 && Clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      const double now = CpuMicroseconds();
      quiet = now - last < 300 ? quiet + 1 : 0;
      last = now;
    }
  }

  int LoggedEntries() const {
    return program_copy::CountOccurrences(program_copy::ReadWholeFile(log_),
                                          std::string(43, '=') + "\r\n") /
           2;
  }

 private:
  void Launch(const std::vector<std::string>& arguments, bool onX) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string text = *entry;
      if (text.rfind("XDG_CONFIG_HOME=", 0) != 0 && text.rfind("QT_QPA_PLATFORM=", 0) != 0 &&
          text.rfind("WAYLAND_DISPLAY=", 0) != 0 &&
          text.rfind("DBUS_SESSION_BUS_ADDRESS=", 0) != 0 &&
          (onX || text.rfind("DISPLAY=", 0) != 0)) {
        environment.push_back(text);
      }
    }
    environment.push_back("XDG_CONFIG_HOME=" + (dir_ / "config").string());
    environment.push_back(onX ? "QT_QPA_PLATFORM=xcb" : "QT_QPA_PLATFORM=offscreen");
    const std::string output = (dir_ / "program.out").string();
    pid_ = ::fork();
    if (pid_ == 0) {
      const int file = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(file, 1);
      ::dup2(file, 2);
      std::vector<char*> argv;
      for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
      }
      argv.push_back(nullptr);
      std::vector<char*> envp;
      for (std::string& text : environment) {
        envp.push_back(text.data());
      }
      envp.push_back(nullptr);
      ::execve(argv[0], argv.data(), envp.data());
      ::_exit(127);
    }
  }

  // Held for the subject's life, so that no other socket is given its port
  // before the subject binds it.
  ReservedPort reserved_;
  int port_;
  fs::path dir_;
  fs::path log_;
  pid_t pid_ = 0;
};

std::string NoteText(std::size_t length, int number) {
  std::string text = "note " + std::to_string(number) + " ";
  text.resize(length, 'x');
  for (std::size_t at = 60; at < text.size(); at += 61) {
    text[at] = ' ';  // Words, so that the note wraps as a written one does.
  }
  return text;
}

// peers senders, each from an address of its own starting at firstPeer,
// send notes one after another; the seconds until the last answer, and
// the count answered "OK".
double Load(int port, int peers, int notesEach, std::size_t length, int firstPeer, int* answered) {
  std::atomic<int> ok{0};
  std::vector<std::thread> senders;
  const auto start = Clock::now();
  for (int peer = 0; peer < peers; ++peer) {
    senders.emplace_back([&, peer] {
      for (int note = 0; note < notesEach; ++note) {
        const auto answer = SendFrom(PeerAddress(firstPeer + peer), port,
                                     program_copy::NoteMessage("Sender", NoteText(length, note)));
        ok += answer && answer->rfind("OK", 0) == 0 ? 1 : 0;
      }
    });
  }
  for (std::thread& sender : senders) {
    sender.join();
  }
  *answered = ok.load();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The top-level windows of a process on the X server that DISPLAY names,
// as the window manager lists them (_NET_CLIENT_LIST); -1 offscreen.
class WindowCount {
 public:
  explicit WindowCount(bool onX) {
#ifdef JOTNET_BENCH_XCB
    if (onX) {
      connection_ = xcb_connect(nullptr, nullptr);
      if (xcb_connection_has_error(connection_) != 0) {
        xcb_disconnect(connection_);
        connection_ = nullptr;
        return;
      }
      root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
      clients_ = Atom("_NET_CLIENT_LIST");
      pid_ = Atom("_NET_WM_PID");
    }
#else
    static_cast<void>(onX);
#endif
  }
  ~WindowCount() {
#ifdef JOTNET_BENCH_XCB
    if (connection_ != nullptr) {
      xcb_disconnect(connection_);
    }
#endif
  }
  WindowCount(const WindowCount&) = delete;
  WindowCount& operator=(const WindowCount&) = delete;

  int Of(pid_t process) {
#ifdef JOTNET_BENCH_XCB
    if (connection_ == nullptr) {
      return -1;
    }
    std::vector<uint32_t> windows = Property(root_, clients_, XCB_ATOM_WINDOW, 1 << 16);
    int count = 0;
    for (const uint32_t window : windows) {
      const std::vector<uint32_t> owner = Property(window, pid_, XCB_ATOM_CARDINAL, 1);
      count += owner.size() == 1 && owner[0] == static_cast<uint32_t>(process) ? 1 : 0;
    }
    return count;
#else
    static_cast<void>(process);
    return -1;
#endif
  }

 private:
#ifdef JOTNET_BENCH_XCB
  xcb_atom_t Atom(const char* name) {
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection_,
        xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = atom != nullptr ? atom->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(atom);
    return value;
  }
  std::vector<uint32_t> Property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type,
                                 uint32_t longest) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, name, type, 0, longest), nullptr);
    std::vector<uint32_t> values;
    if (reply != nullptr && reply->format == 32) {
      const auto* first = static_cast<const uint32_t*>(xcb_get_property_value(reply));
      values.assign(first, first + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
  }
  xcb_connection_t* connection_ = nullptr;
  xcb_window_t root_ = 0;
  xcb_atom_t clients_ = XCB_ATOM_NONE;
  xcb_atom_t pid_ = XCB_ATOM_NONE;
#endif
};

// One round of a load on one subject.
struct Flow {
  double answeredPerSecond = 0;
  double cpuPerNote = 0;    // Per note answered.
  double cpuPerWindow = 0;  // Per window made; 0 where they are not counted.
};

// Whether the subject listens; a subject that does not is told and fails
// the run.
bool Started(Subject& subject) {
  if (subject.Ready()) {
    return true;
  }
  std::fprintf(stderr, "a subject did not start on port %d: %s\n", subject.Port(),
               subject.Output().c_str());
  Failed = true;
  return false;
}

constexpr int RATE_PEERS = 100;
constexpr int RATE_NOTES_EACH = 20;

// The rate: RATE_PEERS new addresses with RATE_NOTES_EACH notes each, all
// at once, on a subject that has had no note before.
Flow MeasureRate(Kind kind, bool onX, std::size_t length) {
  Subject subject(kind, onX);
  WindowCount windows(onX);
  Flow flow;
  if (!Started(subject)) {
    return flow;
  }
  const int windowsBefore = windows.Of(subject.Pid());
  const double before = subject.CpuMicroseconds();
  int answered = 0;
  const double seconds = Load(subject.Port(), RATE_PEERS, RATE_NOTES_EACH, length, 0, &answered);
  subject.Settle();
  const int notes = RATE_PEERS * RATE_NOTES_EACH;
  if (answered != notes || subject.LoggedEntries() != notes) {
    std::fprintf(stderr, "rate: %d of %d notes answered, %d entries logged\n", answered, notes,
                 subject.LoggedEntries());
    Failed = true;
  }
  const double cpu = subject.CpuMicroseconds() - before;
  flow.answeredPerSecond = answered / seconds;
  flow.cpuPerNote = cpu / std::max(1, answered);
  const int made = windows.Of(subject.Pid()) - windowsBefore;
  if (windowsBefore >= 0 && made > 0) {
    flow.cpuPerWindow = cpu / made;
  }
  return flow;
}

constexpr int SHOWN_BATCHES = 10;
constexpr int SHOWN_BATCH = 20;

// The shown note: SHOWN_BATCHES batches of SHOWN_BATCH notes, each from an
// address of its own, the subject left to become idle after each batch.
// Idle, the subject uses no processor time, so the pauses cost nothing.
Flow MeasureShown(Kind kind, bool onX, std::size_t length) {
  Subject subject(kind, onX);
  WindowCount windows(onX);
  Flow flow;
  if (!Started(subject)) {
    return flow;
  }
  const int windowsBefore = windows.Of(subject.Pid());
  const double before = subject.CpuMicroseconds();
  int answeredInAll = 0;
  for (int batch = 0; batch < SHOWN_BATCHES; ++batch) {
    int answered = 0;
    Load(subject.Port(), SHOWN_BATCH, 1, length, batch * SHOWN_BATCH, &answered);
    answeredInAll += answered;
    subject.Settle();
  }
  const int notes = SHOWN_BATCHES * SHOWN_BATCH;
  const int made = windows.Of(subject.Pid()) - windowsBefore;
  if (answeredInAll != notes || subject.LoggedEntries() != notes ||
      (windowsBefore >= 0 && made != notes)) {
    std::fprintf(stderr, "shown: %d of %d notes answered, %d entries logged, %d windows made\n",
                 answeredInAll, notes, subject.LoggedEntries(), made);
    Failed = true;
  }
  flow.cpuPerNote = (subject.CpuMicroseconds() - before) / notes;
  flow.cpuPerWindow = flow.cpuPerNote;
  return flow;
}

struct WakeUps {
  double mainThread = 0;
  double writeCalls = 0;
};

// The main thread's wake-ups and the process's write calls per note, with
// notes 30 ms apart from one peer.
WakeUps MeasureWakeUps(Kind kind, bool onX) {
  Subject subject(kind, onX);
  WakeUps wakeUps;
  if (!subject.Ready()) {
    Failed = true;
    return wakeUps;
  }
  int answered = 0;
  Load(subject.Port(), 1, 2, SHORT_NOTE, 0, &answered);
  subject.Settle();
  constexpr int NOTES = 20;
  const long switches = subject.MainThreadSwitches();
  const long writes = subject.WriteCalls();
  for (int note = 0; note < NOTES; ++note) {
    Load(subject.Port(), 1, 1, SHORT_NOTE, 0, &answered);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  subject.Settle();
  wakeUps.mainThread = static_cast<double>(subject.MainThreadSwitches() - switches) / NOTES;
  wakeUps.writeCalls = static_cast<double>(subject.WriteCalls() - writes) / NOTES;
  return wakeUps;
}

// Processor time per note with open windows already open, each note from
// an address of its own (so that none counts against another's share of
// the notes held).
double MeasureWithWindowsOpen(Kind kind, int open) {
  Subject subject(kind, false);
  if (!subject.Ready()) {
    Failed = true;
    return 0;
  }
  int answered = 0;
  Load(subject.Port(), open, 1, SHORT_NOTE, 0, &answered);
  subject.Settle();
  constexpr int NOTES = 6;
  const double before = subject.CpuMicroseconds();
  for (int note = 0; note < NOTES; ++note) {
    Load(subject.Port(), 1, 1, SHORT_NOTE, 250 + note, &answered);
  }
  subject.Settle();
  return (subject.CpuMicroseconds() - before) / NOTES;
}

// "NAME: OURS REFERENCE" (the medians), then the spread of the rounds:
// "ours LOW-HIGH reference LOW-HIGH lowest-ratio RATIO".
void Print(const std::string& name, const std::vector<double>& ours,
           const std::vector<double>& reference) {
  const auto [oursLow, oursHigh] = std::minmax_element(ours.begin(), ours.end());
  const auto [referenceLow, referenceHigh] =
      std::minmax_element(reference.begin(), reference.end());
  double lowestRatio = 0;
  for (std::size_t round = 0; round < ours.size() && round < reference.size(); ++round) {
    const double ratio = reference[round] > 0 ? ours[round] / reference[round] : 0;
    lowestRatio = round == 0 ? ratio : std::min(lowestRatio, ratio);
  }
  std::printf("%s: %.1f %.1f ours %.1f-%.1f reference %.1f-%.1f lowest-ratio %.2f\n", name.c_str(),
              Median(ours), Median(reference), *oursLow, *oursHigh, *referenceLow, *referenceHigh,
              lowestRatio);
  std::fflush(stdout);
}

std::vector<double> Field(const std::vector<Flow>& flows, double Flow::*field) {
  std::vector<double> values;
  for (const Flow& flow : flows) {
    values.push_back(flow.*field);
  }
  return values;
}

// A busy loop on each processor the benchmark may run on, in processes of
// their own (the subjects' other work has to share the processors with
// them), for the object's life.
class BusyLoops {
 public:
  BusyLoops() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    const int processors =
        sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 1;
    for (int loop = 0; loop < processors; ++loop) {
      const pid_t child = ::fork();
      if (child == 0) {
        for (;;) {
          asm volatile("" ::: "memory");  // A loop the compiler keeps.
        }
      }
      if (child > 0) {
        children_.push_back(child);
      }
    }
  }
  ~BusyLoops() {
    for (const pid_t child : children_) {
      ::kill(child, SIGKILL);
      ::waitpid(child, nullptr, 0);
    }
  }
  BusyLoops(const BusyLoops&) = delete;
  BusyLoops& operator=(const BusyLoops&) = delete;

 private:
  std::vector<pid_t> children_;
};

void RateFigures(bool onX, std::size_t length, const std::string& suffix, bool busy = false) {
  std::optional<BusyLoops> loops;
  if (busy) {
    loops.emplace();
  }
  std::map<Kind, std::vector<Flow>> flows;
  for (int round = 0; round < ROUNDS; ++round) {
    for (Kind kind : {Kind::Ours, Kind::SerialC, Kind::EpollC}) {
      if (!onX || kind == Kind::Ours) {
        flows[kind].push_back(MeasureRate(kind, onX, length));
      }
    }
  }
  const std::vector<double> ours = Field(flows[Kind::Ours], &Flow::answeredPerSecond);
  if (!onX) {
    Print("answered-per-s" + suffix + "-vs-serial-c", ours,
          Field(flows[Kind::SerialC], &Flow::answeredPerSecond));
    Print("answered-per-s" + suffix + "-vs-epoll-c", ours,
          Field(flows[Kind::EpollC], &Flow::answeredPerSecond));
    return;
  }
  // On X the windows are counted: the load's processor time per window
  // made, against that per note answered.
  Print("rate-load-cpu-per-window-us" + suffix, Field(flows[Kind::Ours], &Flow::cpuPerWindow),
        Field(flows[Kind::Ours], &Flow::cpuPerNote));
}

void ShownFigures(bool onX, std::size_t length, const std::string& suffix) {
  std::map<Kind, std::vector<Flow>> flows;
  for (int round = 0; round < ROUNDS; ++round) {
    for (Kind kind : {Kind::Ours, Kind::BareQt}) {
      flows[kind].push_back(MeasureShown(kind, onX, length));
    }
  }
  Print("cpu-per-shown-note-us" + suffix, Field(flows[Kind::Ours], &Flow::cpuPerNote),
        Field(flows[Kind::BareQt], &Flow::cpuPerNote));
}

void WakeUpFigures(bool onX, const std::string& suffix) {
  std::vector<double> ours, bare, oursWrites, bareWrites;
  for (int round = 0; round < ROUNDS; ++round) {
    const WakeUps mine = MeasureWakeUps(Kind::Ours, onX);
    const WakeUps reference = MeasureWakeUps(Kind::BareQt, onX);
    ours.push_back(mine.mainThread);
    bare.push_back(reference.mainThread);
    oursWrites.push_back(mine.writeCalls);
    bareWrites.push_back(reference.writeCalls);
  }
  Print("main-thread-wakeups-per-note" + suffix, ours, bare);
  Print("write-calls-per-note" + suffix, oursWrites, bareWrites);
}

void WindowsOpenFigures() {
  std::map<int, std::vector<double>> perWindows, bareQtPerWindows;
  for (int round = 0; round < ROUNDS; ++round) {
    for (int open : {10, 100, 250}) {
      perWindows[open].push_back(MeasureWithWindowsOpen(Kind::Ours, open));
      if (open != 100) {
        bareQtPerWindows[open].push_back(MeasureWithWindowsOpen(Kind::BareQt, open));
      }
    }
  }
  Print("cpu-per-note-100-windows-us", perWindows[100], perWindows[10]);
  Print("cpu-per-note-250-windows-us", perWindows[250], perWindows[10]);
  // Qt alone, the same way: what the toolkit's own cost per open window is.
  Print("bare-qt-cpu-per-note-250-windows-us", bareQtPerWindows[250], bareQtPerWindows[10]);
}

// The figures of one part, or all: end_to_end_bench [rate|shown|wakeups|windows].
bool Wanted(int argc, char** argv, const char* part) {
  return argc < 2 || std::strcmp(argv[1], part) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  ::signal(SIGPIPE, SIG_IGN);
  const bool haveX = std::getenv("DISPLAY") != nullptr && *std::getenv("DISPLAY") != '\0';
  for (bool onX : {false, true}) {
    if (onX && !haveX) {
      std::printf("skipped: no X server (DISPLAY is not set): the figures on X\n");
      continue;
    }
    const std::string platform = onX ? "-xvfb" : "";
    if (Wanted(argc, argv, "rate")) {
      RateFigures(onX, SHORT_NOTE, platform);
      RateFigures(onX, LONG_NOTE, "-3kb" + platform);
      if (!onX) {
        RateFigures(onX, SHORT_NOTE, "-beside-busy-loops", true);
        RateFigures(onX, LONG_NOTE, "-3kb-beside-busy-loops", true);
      }
    }
    if (Wanted(argc, argv, "shown")) {
      ShownFigures(onX, SHORT_NOTE, platform);
      ShownFigures(onX, LONG_NOTE, "-3kb" + platform);
    }
    if (Wanted(argc, argv, "wakeups")) {
      WakeUpFigures(onX, platform);
    }
  }
  if (Wanted(argc, argv, "windows")) {
    WindowsOpenFigures();
  }
  return Failed ? 1 : 0;
}
