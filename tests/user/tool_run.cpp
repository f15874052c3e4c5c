// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Tools run as child processes with a pipe for their output.
#include "tests/user/tool_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace {

using Clock = std::chrono::steady_clock;

// Replaces the child forked for it with program (looked up on PATH); a
// program that cannot be run ends the child with status 127.
[[noreturn]] void RunInPlace(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  _exit(127);
}

pid_t StartWithPipe(const std::vector<std::string>& arguments, int* readEnd) {
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
    return -1;
  }
  const pid_t child = fork();
  if (child == 0) {
    // Ends with the test, should the test itself be killed.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    dup2(pipeEnds[1], 1);
    dup2(pipeEnds[1], 2);
    RunInPlace(arguments);
  }
  close(pipeEnds[1]);
  if (child < 0) {
    close(pipeEnds[0]);
    return -1;
  }
  *readEnd = pipeEnds[0];
  return child;
}

// Reads until the tool closes its output or the deadline passes; false on
// the deadline.
bool ReadUntilClosed(int readEnd, Clock::time_point end, std::string* output) {
  char buffer[4096];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    if (left.count() <= 0) {
      return false;
    }
    pollfd wait{readEnd, POLLIN, 0};
    const int ready = poll(&wait, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno != EINTR) {
      return false;
    }
    // A timeout or an interrupted poll goes back to the top, where the time left is worked out
    // anew.
    if (ready <= 0) {
      continue;
    }
    const ssize_t got = read(readEnd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      return true;
    }
    output->append(buffer, static_cast<std::size_t>(got));
  }
}

}  // namespace

ToolResult RunTool(const std::vector<std::string>& arguments, std::chrono::milliseconds deadline) {
  ToolResult result;
  int readEnd = -1;
  const pid_t child = arguments.empty() ? -1 : StartWithPipe(arguments, &readEnd);
  if (child < 0) {
    return result;
  }
  const bool closed = ReadUntilClosed(readEnd, Clock::now() + deadline, &result.output);
  close(readEnd);
  if (!closed) {
    kill(child, SIGKILL);
  }
  // The wait follows a kill too, so no zombie is left behind.
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // A tool that was stopped at the deadline or ended by a signal leaves status at its initial
  // value, with the output read so far kept.
  if (closed && WIFEXITED(status)) {
    result.status = WEXITSTATUS(status);
  }
  return result;
}

bool ToolInstalled(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    if (!folder.empty() && access((std::filesystem::path(folder) / name).c_str(), X_OK) == 0) {
      return true;
    }
  }
  return false;
}

pid_t StartInBackground(const std::vector<std::string>& arguments, const std::string& log,
                        const BackgroundStart& start) {
  const pid_t child = fork();
  if (child != 0) {
    return child;
  }
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (start.ownGroup) {
    setsid();
  }
  const int file = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (file >= 0) {
    dup2(file, 1);
    dup2(file, 2);
  }
  // dup2 onto itself would leave the descriptor closed at exec.
  if (start.descriptor3 == 3) {
    fcntl(3, F_SETFD, 0);
  } else if (start.descriptor3 >= 0) {
    dup2(start.descriptor3, 3);
  }
  for (const std::string& entry : start.environment) {
    putenv(const_cast<char*>(entry.c_str()));
  }
  RunInPlace(arguments);
}
