// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// This test program run once more as a child process, for tests that need
// two copies of the program with windows of their own, and the pipe pair
// between parent and child. The parent sends one-byte commands; the child
// answers with lines. The parent reads every answer within a deadline, so a
// child that hangs or dies fails the test instead of stalling it.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace copy_process {

using Clock = std::chrono::steady_clock;

// The environment variables that hand a child its ends of the pipes.
inline constexpr const char* COMMANDS_VARIABLE = "JOTNET_COPY_COMMANDS";
inline constexpr const char* ANSWERS_VARIABLE = "JOTNET_COPY_ANSWERS";

inline void CloseDescriptor(int* descriptor) {
  if (*descriptor >= 0) {
    close(*descriptor);
    *descriptor = -1;
  }
}

// The parent's side: one child, started from /proc/self/exe.
class ChildCopy {
 public:
  ChildCopy() = default;
  ChildCopy(const ChildCopy&) = delete;
  ChildCopy& operator=(const ChildCopy&) = delete;

  // A child still running when its test ends is killed and reaped.
  ~ChildCopy() {
    CloseDescriptor(&commands_);
    CloseDescriptor(&answers_);
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  // Runs this program with arguments, its environment plus the variables of
  // environment ("NAME=value") and of the pipe ends.
  bool Start(const std::vector<std::string>& arguments,
             const std::vector<std::string>& environment) {
    int commands[2];
    int answers[2];
    if (pipe(commands) != 0) {
      return false;
    }
    if (pipe(answers) != 0) {
      close(commands[0]);
      close(commands[1]);
      return false;
    }
    // A child that died must fail the test, not end the test program when
    // the next command is written to its pipe.
    signal(SIGPIPE, SIG_IGN);
    // Only the child's ends cross the exec; the parent's ends stay out of
    // this child and of any copy started after it.
    fcntl(commands[1], F_SETFD, FD_CLOEXEC);
    fcntl(answers[0], F_SETFD, FD_CLOEXEC);
    commands_ = commands[1];
    answers_ = answers[0];
    std::vector<std::string> variables = environment;
    variables.push_back(std::string(COMMANDS_VARIABLE) + "=" + std::to_string(commands[0]));
    variables.push_back(std::string(ANSWERS_VARIABLE) + "=" + std::to_string(answers[1]));
    const bool started = Spawn(arguments, variables);
    close(commands[0]);
    close(answers[1]);
    return started;
  }

  bool Send(char command) const {
    ssize_t written = -1;
    do {
      written = write(commands_, &command, 1);
    } while (written < 0 && errno == EINTR);
    return written == 1;
  }

  // The next line the child wrote, without its line end; nullopt when the
  // child closed its end or wrote nothing whole within the deadline.
  std::optional<std::string> ReadLine(std::chrono::milliseconds deadline) {
    const auto end = Clock::now() + deadline;
    for (;;) {
      const std::size_t lineEnd = pending_.find('\n');
      if (lineEnd != std::string::npos) {
        std::string line = pending_.substr(0, lineEnd);
        pending_.erase(0, lineEnd + 1);
        return line;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
      if (left.count() <= 0 || !ReadMore(static_cast<int>(left.count()))) {
        return std::nullopt;
      }
    }
  }

  // The child's exit status once it has ended by itself within the
  // deadline; nullopt when it had to be killed or died of a signal.
  std::optional<int> Wait(std::chrono::milliseconds deadline) {
    const auto end = Clock::now() + deadline;
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (Clock::now() > end) {
        return std::nullopt;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid_ = -1;
    return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
  }

 private:
  bool Spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& variables) {
    std::string program = "/proc/self/exe";
    std::vector<char*> argv{program.data()};
    std::vector<std::string> argumentCopies = arguments;
    for (std::string& argument : argumentCopies) {
      argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> variableCopies = variables;
    std::vector<char*> envp;
    for (char** variable = environ; *variable != nullptr; ++variable) {
      envp.push_back(*variable);
    }
    for (std::string& variable : variableCopies) {
      envp.push_back(variable.data());
    }
    envp.push_back(nullptr);
    return posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) == 0;
  }

  bool ReadMore(int milliseconds) {
    pollfd ready{answers_, POLLIN, 0};
    const int polled = poll(&ready, 1, milliseconds);
    if (polled < 0 && errno == EINTR) {
      return true;
    }
    if (polled <= 0) {
      return false;
    }
    char chunk[256];
    const ssize_t got = read(answers_, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) {
      return true;
    }
    if (got <= 0) {
      return false;
    }
    pending_.append(chunk, static_cast<std::size_t>(got));
    return true;
  }

  pid_t pid_ = -1;
  int commands_ = -1;  // The parent's write end.
  int answers_ = -1;   // The parent's read end.
  std::string pending_;
};

// The child's side: its ends of the pipes, found in the environment.
class ParentChannel {
 public:
  ParentChannel() = default;
  ParentChannel(const ParentChannel&) = delete;
  ParentChannel& operator=(const ParentChannel&) = delete;
  ~ParentChannel() {
    CloseDescriptor(&commands_);
    CloseDescriptor(&answers_);
  }

  // False when this process was not started as a child copy.
  bool Open() {
    const char* commands = std::getenv(COMMANDS_VARIABLE);
    const char* answers = std::getenv(ANSWERS_VARIABLE);
    if (commands == nullptr || answers == nullptr) {
      return false;
    }
    commands_ = std::atoi(commands);
    answers_ = std::atoi(answers);
    return fcntl(commands_, F_GETFD) >= 0 && fcntl(answers_, F_GETFD) >= 0;
  }

  // Waits for the parent's next command; '\0' once the parent has gone.
  char NextCommand() const {
    char command = '\0';
    ssize_t got = -1;
    do {
      got = read(commands_, &command, 1);
    } while (got < 0 && errno == EINTR);
    return got == 1 ? command : '\0';
  }

  bool Answer(const std::string& line) const {
    const std::string text = line + "\n";
    std::size_t done = 0;
    while (done < text.size()) {
      const ssize_t put = write(answers_, text.data() + done, text.size() - done);
      if (put < 0 && errno == EINTR) {
        continue;
      }
      if (put <= 0) {
        return false;
      }
      done += static_cast<std::size_t>(put);
    }
    return true;
  }

 private:
  int commands_ = -1;
  int answers_ = -1;
};

}  // namespace copy_process
