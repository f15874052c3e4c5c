// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A running copy of the jotnet2 program for tests and benchmarks, over the
// harness's ProgramRun: its own program directory in a temporary folder (the
// binary linked into it, the help library beside it, a profile), its own
// window-position store, a loopback port of its own, and a peer's side of
// the note protocol.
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
#include "tests/support/harness/program_run.h"
#include "tests/support/harness/wait.h"
#include "tests/support/loopback.h"

namespace program_copy {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using test_harness::BuildDir;
using test_harness::PlaceProgram;
using test_harness::ReadWholeFile;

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

inline int CountOccurrences(const std::string& text, const std::string& what) {
  int count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos;
       at = text.find(what, at + what.size())) {
    ++count;
  }
  return count;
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

// A copy on a loopback port of its own, with settings in its own section
// of the profile, started without a display.
class ProgramCopy {
 public:
  // Prepares the program directory with its profile.
  explicit ProgramCopy(const ProfileSettings& settings) : settings_(settings) {
    WriteSettings(run_.ReservePort());
  }

  // Starts the program on its port; true once it accepts connections (on a
  // fresh port when it could not bind its own). Without a window system the
  // program is pointed at a display server that is not there.
  bool Start(bool windowSystem = true) {
    started_ = run_.StartListening([&](int port) {
      WriteSettings(port);
      return StartOn(port, windowSystem);
    });
    return started_.held;
  }
  // Starts the program and returns at once.
  void Launch(bool windowSystem = true) { run_.Launch(StartOn(run_.Port(), windowSystem)); }

  // Whether some socket listens on port, read from the kernel's table so
  // that the check itself sends no note.
  static bool Listening(int port) { return test_harness::AnyListens(port); }

  void Signal(int signal) const { run_.Signal(signal); }

  // A field of the running program's /proc status ("VmRSS", "SigBlk"),
  // without its name; empty once it has ended.
  std::string Status(const std::string& field) const {
    std::ifstream status("/proc/" + std::to_string(run_.Pid()) + "/status");
    std::string line;
    while (run_.Pid() > 0 && std::getline(status, line)) {
      if (line.rfind(field + ":", 0) == 0) {
        const std::size_t value = line.find_first_not_of(" \t", field.size() + 1);
        return value == std::string::npos ? "" : line.substr(value);
      }
    }
    return "";
  }

  // The exit status once the process ended within the deadline, else -1.
  int WaitForExit(std::chrono::milliseconds deadline = std::chrono::seconds(30)) {
    return run_.WaitForExit(deadline);
  }

  int Port() const { return run_.Port(); }
  const fs::path& Dir() const { return run_.Folder(); }
  std::string NoteLog() const { return run_.NoteLog(); }
  std::string DebugLog() const { return run_.DebugLog(); }
  // What the program wrote on its standard output and error, after what a
  // failed start saw instead of the program listening.
  std::string Output() const {
    return (started_.seen.empty() ? "" : "[" + started_.seen + "]\n") + run_.Output();
  }
  std::string PositionStore() const { return run_.PositionStore(); }

 private:
  void WriteSettings(int port) {
    if (port == settingsPort_) {
      return;
    }
    settingsPort_ = port;
    const std::string section = "Jotnet/2_" + std::to_string(port);
    for (const auto& [key, value] : settings_) {
      run_.WriteSetting(section, key, value);
    }
  }
  static test_harness::ProgramStart StartOn(int port, bool windowSystem) {
    return {.arguments = {std::to_string(port)}, .platform = windowSystem ? "offscreen" : "xcb"};
  }

  ProfileSettings settings_;
  test_harness::ProgramRun run_;
  int settingsPort_ = 0;
  test_harness::WaitResult started_;
};

}  // namespace program_copy
