// A running copy of the jotnet2 program for tests and benchmarks: its own
// program directory in a temporary folder (the binary linked into it, the
// help library beside it, a profile), its own window-position store, a free
// loopback port, and a peer's side of the note protocol.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "settings/profile.h"
#include "tests/support/loopback.h"

extern char** environ;

namespace program_copy {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Polls condition until it holds or the deadline passes.
inline bool WaitFor(const std::function<bool()>& condition,
                    std::chrono::milliseconds deadline = std::chrono::seconds(30)) {
  const auto end = Clock::now() + deadline;
  while (!condition()) {
    if (Clock::now() > end) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

using ::FreeLoopbackPort;

inline int ConnectLoopback(int port) {
  const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(socket);
    return -1;
  }
  return socket;
}

// The note message of the protocol: "%04d%s%04d%s".
inline std::string NoteMessage(const std::string& name, const std::string& note) {
  char lengths[2][8];
  std::snprintf(lengths[0], sizeof lengths[0], "%04d", static_cast<int>(name.size()));
  std::snprintf(lengths[1], sizeof lengths[1], "%04d", static_cast<int>(note.size()));
  return lengths[0] + name + lengths[1] + note;
}

// Sends one note as a peer does and returns the whole answer, or nullopt
// when no connection could be made.
inline std::optional<std::string> SendNote(int port, const std::string& message) {
  const int socket = ConnectLoopback(port);
  if (socket < 0) {
    return std::nullopt;
  }
  ::send(socket, message.data(), message.size(), MSG_NOSIGNAL);
  std::string answer;
  char buffer[4096];
  while (answer.size() < sizeof buffer) {
    const ssize_t got = ::recv(socket, buffer, sizeof buffer, 0);
    if (got <= 0) {
      break;
    }
    answer.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(socket);
  return answer;
}

inline std::string ReadWholeFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline int CountOccurrences(const std::string& text, const std::string& what) {
  int count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos;
       at = text.find(what, at + what.size())) {
    ++count;
  }
  return count;
}

// The build folder that holds jotnet2: JOTNET_BINARY_DIR, else the folder
// above the running test or benchmark program (tests/ and bench/ sit in the
// build folder).
inline fs::path BuildDir() {
  if (const char* binaryDir = std::getenv("JOTNET_BINARY_DIR")) {
    return binaryDir;
  }
  std::error_code ignored;
  return fs::read_symlink("/proc/self/exe", ignored).parent_path().parent_path();
}

// Puts the program at to as a file of its own (a hard link, else a copy):
// the program keeps its files beside its executable as the system names it,
// so a symbolic link would send them to the build folder.
inline void PlaceOneFile(const fs::path& from, const fs::path& to) {
  std::error_code linkError;
  fs::create_hard_link(from, to, linkError);
  if (linkError) {
    fs::copy_file(from, to);
  }
}

// The program as a user has it: the launcher jotnet2 with the program
// proper, jotnet2-main, beside it (the launcher runs the one beside itself).
inline void PlaceProgram(const fs::path& from, const fs::path& to) {
  PlaceOneFile(from, to);
  if (from.filename() == "jotnet2") {
    PlaceOneFile(from.parent_path() / "jotnet2-main", to.parent_path() / "jotnet2-main");
  }
}

// (key, value) pairs of a copy's own profile section.
using ProfileSettings = std::vector<std::pair<std::string, std::string>>;

// Whether text is the standard asctime form "Www Mmm dd hh:mm:ss yyyy\n".
inline bool IsAsctimeText(const std::string& text) {
  static const char shape[] = "AAA AAA #9 99:99:99 9999\n";
  if (text.size() != sizeof shape - 1) {
    return false;
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const bool fits = shape[i] == 'A'   ? std::isalpha(c) != 0
                      : shape[i] == '9' ? std::isdigit(c) != 0
                      : shape[i] == '#' ? (c == ' ' || std::isdigit(c) != 0)
                                        : text[i] == shape[i];
    if (!fits) {
      return false;
    }
  }
  return true;
}

// Whether text is before, an asctime text, then after.
inline bool MatchesAroundAsctime(const std::string& text, const std::string& before,
                                 const std::string& after) {
  constexpr std::size_t ASCTIME_LENGTH = 25;
  return text.size() == before.size() + ASCTIME_LENGTH + after.size() &&
         text.compare(0, before.size(), before) == 0 &&
         IsAsctimeText(text.substr(before.size(), ASCTIME_LENGTH)) &&
         text.compare(before.size() + ASCTIME_LENGTH, after.size(), after) == 0;
}

// One entry of the note log: its time stamp line and the text between it
// and the closing separator.
struct NoteLogEntry {
  std::string stamp;
  std::string text;
};

// The entries of a note log in order; a piece that is not framed as an
// entry ends the list.
inline std::vector<NoteLogEntry> NoteLogEntries(const std::string& log) {
  const std::string separator = std::string(43, '=') + "\r\n";
  std::vector<NoteLogEntry> entries;
  std::size_t at = 0;
  while (log.compare(at, separator.size(), separator) == 0) {
    const std::size_t stampEnd = log.find("\r\n", at + separator.size());
    const std::size_t close = log.find(separator, stampEnd);
    if (stampEnd == std::string::npos || close == std::string::npos) {
      break;
    }
    const std::size_t textStart = stampEnd + 2;
    entries.push_back({log.substr(at + separator.size(), textStart - at - separator.size()),
                       log.substr(textStart, close - textStart)});
    at = close + separator.size();
  }
  return entries;
}

// Whether stamp is a time stamp line "%d/%02d/%d %02d:%02d:%02d.%02d\r\n".
inline bool IsNoteLogStamp(const std::string& stamp) {
  int year, month, day, hour, minute, second, hundredth;
  char end[3] = {};
  return std::sscanf(stamp.c_str(), "%4d/%2d/%2d %2d:%2d:%2d.%2d%2c", &year, &month, &day, &hour,
                     &minute, &second, &hundredth, end) == 8 &&
         std::string(end, 2) == "\r\n";
}

class ProgramCopy {
 public:
  // Prepares the program directory with its profile.
  explicit ProgramCopy(const ProfileSettings& settings) : port_(FreeLoopbackPort()) {
    char pattern[] = "/tmp/jotnet2-copy-XXXXXX";
    dir_ = ::mkdtemp(pattern);
    const fs::path built = BuildDir();
    PlaceProgram(built / "jotnet2", dir_ / "jotnet2");
    if (fs::exists(built / "jotnet2.hlp")) {
      fs::copy_file(built / "jotnet2.hlp", dir_ / "jotnet2.hlp");
    }
    fs::create_directory(dir_ / "config");
    const std::string section = "Jotnet/2_" + std::to_string(port_);
    const std::string profile = (dir_ / "Jotnet2.INI").string();
    for (const auto& [key, value] : settings) {
      ProfileWrite(section.c_str(), key.c_str(), value.c_str(), profile.c_str());
    }
  }

  ~ProgramCopy() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  ProgramCopy(const ProgramCopy&) = delete;
  ProgramCopy& operator=(const ProgramCopy&) = delete;

  // Starts the program on its port; true once it accepts connections.
  // Without a window system the program is pointed at a display server that
  // is not there.
  bool Start(bool windowSystem = true) {
    Launch(windowSystem);
    return WaitFor([this] { return Exited() || Listening(port_); }) && !Exited();
  }

  // Starts the program and returns at once.
  void Launch(bool windowSystem = true) {
    const std::string program = (dir_ / "jotnet2").string();
    const std::string portText = std::to_string(port_);
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string text = *entry;
      const bool replaced =
          text.rfind("XDG_CONFIG_HOME=", 0) == 0 || text.rfind("QT_QPA_PLATFORM=", 0) == 0 ||
          text.rfind("DISPLAY=", 0) == 0 || text.rfind("WAYLAND_DISPLAY=", 0) == 0;
      if (!replaced) {
        environment.push_back(text);
      }
    }
    environment.push_back("XDG_CONFIG_HOME=" + (dir_ / "config").string());
    environment.push_back(windowSystem ? "QT_QPA_PLATFORM=offscreen" : "QT_QPA_PLATFORM=xcb");
    const std::string output = (dir_ / "program.out").string();
    pid_ = ::fork();
    if (pid_ == 0) {
      // What the program says goes to a file of its own, for the report of a
      // failing test.
      const int file = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (file >= 0) {
        ::dup2(file, 1);
        ::dup2(file, 2);
        ::close(file);
      }
      std::vector<char*> envp;
      for (std::string& text : environment) {
        envp.push_back(text.data());
      }
      envp.push_back(nullptr);
      char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(portText.c_str()),
                      nullptr};
      ::execve(program.c_str(), argv, envp.data());
      ::_exit(127);
    }
  }

  // Whether some socket listens on port, read from the kernel's table so
  // that the check itself sends no note.
  static bool Listening(int port) {
    std::ifstream table("/proc/net/tcp");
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

  void Signal(int signal) const { ::kill(pid_, signal); }

  // A field of the running program's /proc status ("VmRSS", "SigBlk"),
  // without its name; empty once it has ended.
  std::string Status(const std::string& field) const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.rfind(field + ":", 0) == 0) {
        const std::size_t value = line.find_first_not_of(" \t", field.size() + 1);
        return value == std::string::npos ? "" : line.substr(value);
      }
    }
    return "";
  }

  // The exit status once the process ended within the deadline, else -1.
  int WaitForExit(std::chrono::milliseconds deadline = std::chrono::seconds(30)) {
    WaitFor([this] { return Exited(); }, deadline);
    return exitStatus_;
  }

  int Port() const { return port_; }
  const fs::path& Dir() const { return dir_; }
  std::string NoteLog() const { return ReadWholeFile(dir_ / "JOTNET2.LOG"); }
  std::string DebugLog() const { return ReadWholeFile(dir_ / "JOTNET2.DBG"); }
  // What the program wrote on its standard output and error.
  std::string Output() const { return ReadWholeFile(dir_ / "program.out"); }

  // The text of the window-position store, beside the copy's profile.
  std::string PositionStore() const { return ReadWholeFile(dir_ / "Jotnet2.POS"); }

 private:
  bool Exited() {
    if (pid_ <= 0) {
      return exitStatus_ != -1;
    }
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) != pid_) {
      return false;
    }
    pid_ = 0;
    exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
  }

  int port_;
  fs::path dir_;
  pid_t pid_ = 0;
  int exitStatus_ = -1;
};

}  // namespace program_copy
