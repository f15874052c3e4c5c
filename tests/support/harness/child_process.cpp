// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Starting, watching and ending the programs tests run.
#include "tests/support/harness/child_process.h"

#include <fcntl.h>
#include <grp.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/harness/wait.h"

// Starts a program with fork and exec, redirects its standard streams and collects its exit
// status. The parent resolves the path and builds the argument lists first; the child then applies
// the start's settings and becomes the program. From there pid_ and exitStatus_ carry the state:
// pid_ is positive until waitpid has collected the child, and exitStatus_ is -1 until then.
// Waiting, killing and RunChild all go through that pair, so a child is collected once and its
// status stays readable afterwards.
extern char** environ;

namespace test_harness {

namespace {

// The pointers lead into the strings themselves, so texts must stay alive and unchanged until
// execve has run; execve finds the end of the list by the closing null.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) {
    pointers.push_back(text.data());
  }
  pointers.push_back(nullptr);
  return pointers;
}

void WriteProblem(const std::string& problem) {
  const std::string line = problem + "\n";
  const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
  static_cast<void>(written);
}

// In the child, between fork and exec.
[[noreturn]] void ExecInChild(const ChildStart& start, const char* program, char** argv,
                              char** envp, int input) {
  // A program left behind by a killed test would hold its port and its
  // windows: it ends with the test.
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  const char* output = start.outputPath.empty() ? "/dev/null" : start.outputPath.c_str();
  // The copies dup2 makes do not inherit O_CLOEXEC: descriptors 1 and 2 stay open in the program
  // while this one closes at exec.
  const int file = ::open(output, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (file >= 0) {
    ::dup2(file, STDOUT_FILENO);
    ::dup2(file, STDERR_FILENO);
  }
  if (input < 0) {
    input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  }
  if (input >= 0) {
    ::dup2(input, STDIN_FILENO);
  }
  // This comes before the change of account, since namespaces and mounts may need rights that the
  // account lacks.
  if (start.enter) {
    std::string problem;
    if (!start.enter(&problem)) {
      WriteProblem(problem);
      ::_exit(CHILD_ENTER_FAILED);
    }
  }
  // The groups go first and the user last: once setuid has given up root, the process may no
  // longer change its groups.
  if (start.account) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(start.account->group) != 0 ||
        ::setuid(start.account->user) != 0) {
      WriteProblem("the test could not take on the account of the program");
      ::_exit(CHILD_ENTER_FAILED);
    }
  }
  if (!start.workingDir.empty() && ::chdir(start.workingDir.c_str()) != 0) {
    WriteProblem("the test could not enter " + start.workingDir);
    ::_exit(CHILD_ENTER_FAILED);
  }
  ::execve(program, argv, envp);
  WriteProblem(std::string("the test could not run ") + program);
  ::_exit(CHILD_EXEC_FAILED);
}

// Writes text to the pipe's writing end and closes it; a program that ends
// without reading all of it costs no signal.
void FeedInput(int pipe, std::string text) {
  // A thread of its own does the writing, because a text larger than the pipe's buffer blocks
  // until the program reads it. With SIGPIPE blocked in this thread, a write to a program that has
  // ended returns -1 and ends the loop instead of killing the test.
  std::thread([pipe, text = std::move(text)] {
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
    std::size_t written = 0;
    while (written < text.size()) {
      const ssize_t count = ::write(pipe, text.data() + written, text.size() - written);
      if (count <= 0) {
        break;
      }
      written += static_cast<std::size_t>(count);
    }
    ::close(pipe);
  }).detach();
}

}  // namespace

ChildProcess::ChildProcess(const ChildStart& start) {
  if (start.arguments.empty()) {
    return;
  }
  std::string program = start.arguments.front();
  if (program.find('/') == std::string::npos) {
    program = FindProgram(program);
  }
  // Nothing has been forked yet, so pid_ and exitStatus_ are both still -1 and Started() is false.
  if (program.empty()) {
    return;
  }
  std::vector<std::string> arguments = start.arguments;
  std::vector<std::string> environment =
      start.environment ? *start.environment : EnvironmentWithout({});
  std::vector<char*> argv = Pointers(arguments);
  std::vector<char*> envp = Pointers(environment);
  int input[2] = {-1, -1};
  // Without an input text no pipe is made and input[0] stays -1, which ExecInChild takes as a
  // request for /dev/null.
  if (start.input && ::pipe2(input, O_CLOEXEC) != 0) {
    return;
  }
  pid_ = ::fork();
  if (pid_ == 0) {
    ExecInChild(start, program.c_str(), argv.data(), envp.data(), input[0]);
  }
  // The parent gives up the reading end, so that the child's side holds the only one and writing
  // fails once the program is gone.
  if (start.input) {
    ::close(input[0]);
    if (pid_ > 0) {
      FeedInput(input[1], *start.input);
    } else {
      ::close(input[1]);
    }
  }
}

ChildProcess::~ChildProcess() {
  Kill();
}

bool ChildProcess::Exited() {
  if (pid_ <= 0) {
    return true;
  }
  int status = 0;
  if (::waitpid(pid_, &status, WNOHANG) != pid_) {
    return false;
  }
  // A collected pid may be given to another process, so it is forgotten here and no later signal
  // can reach a stranger. A program ended by SIGKILL (9) gets status 128 + 9 = 137.
  pid_ = -1;
  exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return true;
}

void ChildProcess::Signal(int signal) const {
  if (pid_ > 0) {
    ::kill(pid_, signal);
  }
}

int ChildProcess::WaitForExit(std::chrono::milliseconds deadline) {
  return WaitUntil([this] { return Exited(); }, deadline) ? exitStatus_ : -1;
}

int ChildProcess::Kill() {
  // Exited() first collects a child that ended by itself, which keeps its own status.
  if (pid_ > 0 && !Exited()) {
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  return exitStatus_;
}

ChildResult RunChild(ChildStart start, std::chrono::milliseconds deadline) {
  char pattern[] = "/tmp/jotnet-child-XXXXXX";
  const int file = ::mkstemp(pattern);
  if (file < 0) {
    return {-1, "no temporary file for the output"};
  }
  ::close(file);
  start.outputPath = pattern;
  int status = -1;
  {
    // Leaving this block destroys the child and so kills a program that is past its deadline,
    // before its output is read. The status was taken earlier and stays -1 in that case.
    ChildProcess child(start);
    status = child.Started() ? child.WaitForExit(deadline) : -1;
  }
  std::ifstream in(pattern, std::ios::binary);
  std::ostringstream output;
  output << in.rdbuf();
  ::unlink(pattern);
  return {status, output.str()};
}

bool ProcessEnded(pid_t pid) {
  if (pid <= 0) {
    return true;
  }
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) {
    return true;
  }
  // The state follows the command name, which is in parentheses and may
  // hold spaces and parentheses itself.
  const std::size_t close = line.rfind(')');
  // In "42 (a) b) Z 1" the last parenthesis is followed by a space and then the state, Z for a
  // zombie; X is a dead process.
  return close == std::string::npos || close + 2 >= line.size() || line[close + 2] == 'Z' ||
         line[close + 2] == 'X';
}

std::string FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
  }
  return {};
}

std::vector<std::string> EnvironmentWithout(const std::vector<std::string>& names) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    bool dropped = false;
    for (const std::string& name : names) {
      // Only a match at position 0 counts: "HOME=" drops "HOME=/root" but keeps
      // "XDG_CONFIG_HOME=/x".
      dropped = dropped || text.rfind(name, 0) == 0;
    }
    if (!dropped) {
      environment.push_back(text);
    }
  }
  return environment;
}

}  // namespace test_harness
