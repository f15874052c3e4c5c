// Starting, watching and ending the programs the install tests run.
#include "tests/install/command.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace install_check {

namespace {

constexpr int EXEC_FAILED = 127;

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) {
    pointers.push_back(text.data());
  }
  pointers.push_back(nullptr);
  return pointers;
}

// In the child, between fork and exec: only async-signal-safe calls.
[[noreturn]] void ExecInChild(const CommandLine& command, const char* program, char** argv,
                              char** envp) {
  const char* output = command.outputPath.empty() ? "/dev/null" : command.outputPath.c_str();
  const int file = ::open(output, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (file >= 0) {
    ::dup2(file, STDOUT_FILENO);
    ::dup2(file, STDERR_FILENO);
  }
  const int input = ::open("/dev/null", O_RDONLY);
  if (input >= 0) {
    ::dup2(input, STDIN_FILENO);
  }
  if (command.account) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(command.account->group) != 0 ||
        ::setuid(command.account->user) != 0) {
      ::_exit(EXEC_FAILED);
    }
  }
  if (!command.workingDir.empty() && ::chdir(command.workingDir.c_str()) != 0) {
    ::_exit(EXEC_FAILED);
  }
  ::execve(program, argv, envp);
  ::_exit(EXEC_FAILED);
}

}  // namespace

ChildProcess::ChildProcess(const CommandLine& command) {
  if (command.arguments.empty()) {
    return;
  }
  std::string program = command.arguments.front();
  if (program.find('/') == std::string::npos) {
    program = FindProgram(program);
  }
  if (program.empty()) {
    return;
  }
  std::vector<std::string> arguments = command.arguments;
  std::vector<std::string> environment;
  if (command.environment) {
    environment = *command.environment;
  } else {
    for (char** entry = environ; *entry != nullptr; ++entry) {
      environment.emplace_back(*entry);
    }
  }
  std::vector<char*> argv = Pointers(arguments);
  std::vector<char*> envp = Pointers(environment);
  pid_ = ::fork();
  if (pid_ == 0) {
    ExecInChild(command, program.c_str(), argv.data(), envp.data());
  }
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

bool ChildProcess::Exited() {
  if (pid_ <= 0) {
    return true;
  }
  int status = 0;
  if (::waitpid(pid_, &status, WNOHANG) != pid_) {
    return false;
  }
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
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (!Exited()) {
    if (std::chrono::steady_clock::now() > end) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
      pid_ = -1;
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return exitStatus_;
}

CommandResult RunCommand(CommandLine command, std::chrono::milliseconds deadline) {
  char pattern[] = "/tmp/jotnet-command-XXXXXX";
  const int file = ::mkstemp(pattern);
  if (file < 0) {
    return {-1, "no temporary file for the output"};
  }
  ::close(file);
  command.outputPath = pattern;
  int status = -1;
  {
    ChildProcess child(command);
    status = child.Started() ? child.WaitForExit(deadline) : -1;
  }
  std::ifstream in(pattern, std::ios::binary);
  std::ostringstream output;
  output << in.rdbuf();
  ::unlink(pattern);
  return {status, output.str()};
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

std::optional<Account> NobodyAccount() {
  const passwd* entry = ::getpwnam("nobody");
  if (entry == nullptr || entry->pw_uid == 0) {
    return std::nullopt;
  }
  return Account{entry->pw_uid, entry->pw_gid};
}

}  // namespace install_check
