// The real program end to end against its yardsticks, each measured in the
// same run: a bare Qt program that answers, logs and shows each note in a
// dialog of its own (bare_note_program), and a serial listener in C that
// answers and logs (serial_listener). For each, 20 peers on 20 loopback
// addresses send notes one after another:
//
// - notes answered (and logged) per second, and the processor time per note
//   until every note is shown, with 10-byte and with 3 KB notes, on the
//   offscreen platform and, when DISPLAY names an X server, on it;
// - the main thread's wake-ups per note, with notes 30 ms apart;
// - the processor time per note with 10, 100 and 250 windows open (and the
//   bare Qt program's with 10 and 250).
//
// Processor time is read from the kernel's per-thread figures (ns) of the
// process under test. Each figure is the median of several rounds, the
// program and its yardsticks taking turns, so that a change in the
// machine's load falls on all alike. Prints one line per figure:
// "NAME: OURS REFERENCE".
#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/load_peers.h"
#include "tests/e2e/program_copy.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using load_peers::LoopbackHost;
using load_peers::SendFrom;

constexpr int PEERS = 20;
constexpr int NOTES_EACH = 10;
constexpr int ROUNDS = 3;
constexpr std::size_t SHORT_NOTE = 10;
constexpr std::size_t LONG_NOTE = 3000;

enum class Kind { Ours, BareQt, SerialC };

// 127.0.0.host, or for host above 254 an address of 127.0.1.x on.
in_addr_t PeerAddress(int host) {
  return htonl((127u << 24) | (static_cast<unsigned>(host / 250) << 8) |
               static_cast<unsigned>(2 + host % 250));
}

// One process under test in a folder of its own.
class Subject {
 public:
  Subject(Kind kind, bool onX, const program_copy::ProfileSettings& extra = {})
      : kind_(kind), port_(program_copy::FreeLoopbackPort()) {
    char pattern[] = "/tmp/jotnet2-e2e-XXXXXX";
    dir_ = ::mkdtemp(pattern);
    const fs::path built = program_copy::BuildDir();
    std::vector<std::string> arguments;
    if (kind == Kind::Ours) {
      program_copy::PlaceProgram(built / "jotnet2", dir_ / "jotnet2");
      if (fs::exists(built / "jotnet2.hlp")) {
        fs::copy_file(built / "jotnet2.hlp", dir_ / "jotnet2.hlp");
      }
      program_copy::ProfileSettings settings = {{"MyName", "Bench"}, {"Beep", "No"}};
      settings.insert(settings.end(), extra.begin(), extra.end());
      const std::string section = "Jotnet/2_" + std::to_string(port_);
      const std::string profile = (dir_ / "Jotnet2.INI").string();
      for (const auto& [key, value] : settings) {
        ProfileWrite(section.c_str(), key.c_str(), value.c_str(), profile.c_str());
      }
      arguments = {(dir_ / "jotnet2").string(), std::to_string(port_)};
      log_ = dir_ / "JOTNET2.LOG";
    } else {
      const char* name = kind == Kind::BareQt ? "bare_note_program" : "serial_listener";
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
    return program_copy::WaitFor([this] { return program_copy::ProgramCopy::Listening(port_); },
                                 std::chrono::seconds(20));
  }
  int Port() const { return port_; }

  // Processor time of every live thread of the process, in microseconds.
  double CpuMicroseconds() const {
    double total = 0;
    const std::string tasks = "/proc/" + std::to_string(pid_) + "/task";
    std::error_code error;
    for (const auto& task : fs::directory_iterator(tasks, error)) {
      std::ifstream stat(task.path() / "schedstat");
      double nanoseconds = 0;
      if (stat >> nanoseconds) {
        total += nanoseconds / 1000;
      }
    }
    return total;
  }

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

  Kind kind_;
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
double Load(int port, int peers, int notesEach, std::size_t length, int firstPeer,
            int* answered) {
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

struct Flow {
  double answeredPerSecond = 0;
  double cpuPerNote = 0;
};

// One round of the flow of notes: a note from each peer first (the first
// window, and the first lookup of each address, are not what is measured),
// then 20 peers with 10 notes each.
Flow MeasureFlow(Kind kind, bool onX, std::size_t length) {
  Subject subject(kind, onX);
  Flow flow;
  if (!subject.Ready()) {
    std::fprintf(stderr, "a subject did not start\n");
    return flow;
  }
  int answered = 0;
  Load(subject.Port(), PEERS, 1, length, 0, &answered);
  subject.Settle();
  const double before = subject.CpuMicroseconds();
  const double seconds = Load(subject.Port(), PEERS, NOTES_EACH, length, 0, &answered);
  subject.Settle();
  const int notes = PEERS * NOTES_EACH;
  if (answered != notes || subject.LoggedEntries() != notes + PEERS) {
    std::fprintf(stderr, "%d of %d notes answered, %d entries logged\n", answered, notes,
                 subject.LoggedEntries());
  }
  // A note refused (not answered) gets no window and costs little; the
  // time is that of the notes shown.
  flow.answeredPerSecond = answered / seconds;
  flow.cpuPerNote = (subject.CpuMicroseconds() - before) / std::max(1, answered);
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
// the notes held); reverse lookups are off, so that only the windows count.
double MeasureWithWindowsOpen(Kind kind, int open) {
  Subject subject(kind, false, {{"ReverseLookup", "No"}});
  if (!subject.Ready()) {
    return 0;
  }
  int answered = 0;
  Load(subject.Port(), open, 1, SHORT_NOTE, 0, &answered);
  subject.Settle();
  constexpr int NOTES = 6;
  const double before = subject.CpuMicroseconds();
  Load(subject.Port(), 1, 1, SHORT_NOTE, 250, &answered);
  for (int note = 1; note < NOTES; ++note) {
    Load(subject.Port(), 1, 1, SHORT_NOTE, 250 + note, &answered);
  }
  subject.Settle();
  return (subject.CpuMicroseconds() - before) / NOTES;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

void Print(const char* name, double ours, double reference) {
  std::printf("%s: %.1f %.1f\n", name, ours, reference);
  std::fflush(stdout);
}

void FlowFigures(bool onX, std::size_t length, const char* suffix) {
  std::map<Kind, std::vector<Flow>> flows;
  for (int round = 0; round < ROUNDS; ++round) {
    for (Kind kind : {Kind::Ours, Kind::BareQt, Kind::SerialC}) {
      if (!(onX && kind == Kind::SerialC)) {
        flows[kind].push_back(MeasureFlow(kind, onX, length));
      }
    }
  }
  auto median = [&](Kind kind, double Flow::*field) {
    std::vector<double> values;
    for (const Flow& flow : flows[kind]) {
      values.push_back(flow.*field);
    }
    return Median(values);
  };
  const std::string answered = std::string("answered-per-s") + suffix;
  const std::string cpu = std::string("cpu-per-shown-note-us") + suffix;
  if (!onX) {
    Print((answered + "-vs-serial-c").c_str(), median(Kind::Ours, &Flow::answeredPerSecond),
          median(Kind::SerialC, &Flow::answeredPerSecond));
  }
  Print((answered + "-vs-bare-qt").c_str(), median(Kind::Ours, &Flow::answeredPerSecond),
        median(Kind::BareQt, &Flow::answeredPerSecond));
  Print(cpu.c_str(), median(Kind::Ours, &Flow::cpuPerNote),
        median(Kind::BareQt, &Flow::cpuPerNote));
}

void WakeUpFigures(bool onX, const char* suffix) {
  std::vector<double> ours, bare, oursWrites, bareWrites;
  for (int round = 0; round < ROUNDS; ++round) {
    const WakeUps mine = MeasureWakeUps(Kind::Ours, onX);
    const WakeUps reference = MeasureWakeUps(Kind::BareQt, onX);
    ours.push_back(mine.mainThread);
    bare.push_back(reference.mainThread);
    oursWrites.push_back(mine.writeCalls);
    bareWrites.push_back(reference.writeCalls);
  }
  Print((std::string("main-thread-wakeups-per-note") + suffix).c_str(), Median(ours),
        Median(bare));
  Print((std::string("write-calls-per-note") + suffix).c_str(), Median(oursWrites),
        Median(bareWrites));
}

}  // namespace

int main() {
  ::signal(SIGPIPE, SIG_IGN);
  const bool haveX = std::getenv("DISPLAY") != nullptr && *std::getenv("DISPLAY") != '\0';
  for (bool onX : {false, true}) {
    if (onX && !haveX) {
      std::printf("no X server (DISPLAY is not set): the figures on X are skipped\n");
      continue;
    }
    const char* platform = onX ? "-xvfb" : "";
    FlowFigures(onX, SHORT_NOTE, platform);
    FlowFigures(onX, LONG_NOTE, (std::string("-3kb") + platform).c_str());
    WakeUpFigures(onX, platform);
  }
  std::map<int, std::vector<double>> perWindows, bareQtPerWindows;
  for (int round = 0; round < ROUNDS; ++round) {
    for (int open : {10, 100, 250}) {
      perWindows[open].push_back(MeasureWithWindowsOpen(Kind::Ours, open));
      if (open != 100) {
        bareQtPerWindows[open].push_back(MeasureWithWindowsOpen(Kind::BareQt, open));
      }
    }
  }
  Print("cpu-per-note-100-windows-us", Median(perWindows[100]), Median(perWindows[10]));
  Print("cpu-per-note-250-windows-us", Median(perWindows[250]), Median(perWindows[10]));
  // Qt alone, the same way: what the toolkit's own cost per open window is.
  Print("bare-qt-cpu-per-note-250-windows-us", Median(bareQtPerWindows[250]),
        Median(bareQtPerWindows[10]));
  return 0;
}
