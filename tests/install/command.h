// Other programs run by the install tests: tools such as cmake, dpkg-deb and
// appstreamcli, and the installed program itself, each bounded by a deadline.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace install_check {

// A user and group other than the test's own, for a program that must not
// have the test's rights.
struct Account {
  uid_t user;
  gid_t group;
};

struct CommandLine {
  std::vector<std::string> arguments =
      {};  // The program (a path, or a name looked up in PATH) first.
  // The whole environment; none means the test's own.
  std::optional<std::vector<std::string>> environment = std::nullopt;
  std::string workingDir = {};  // Empty: the test's own.
  std::string outputPath = {};  // Standard output and error go here; empty: /dev/null.
  std::optional<Account> account = std::nullopt;  // Run as this account (the test must be root).
};

// A started program. Destroying it kills the program if it still runs.
class ChildProcess {
 public:
  explicit ChildProcess(const CommandLine& command);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return pid_ > 0 || exitStatus_ >= 0; }
  bool Exited();
  void Signal(int signal) const;
  // The exit status (128 + the signal for a signalled end) once the program
  // ended within the deadline; else it is killed and -1 is returned.
  int WaitForExit(std::chrono::milliseconds deadline);

 private:
  pid_t pid_ = -1;
  int exitStatus_ = -1;
};

struct CommandResult {
  int exitStatus;      // As ChildProcess::WaitForExit gives it.
  std::string output;  // Standard output and error together.
};

// Runs command to its end (killed at the deadline) and collects what it
// wrote, through a file of its own in the temporary folder.
CommandResult RunCommand(CommandLine command,
                         std::chrono::milliseconds deadline = std::chrono::seconds(120));

// The full path of a program found in PATH, or empty.
std::string FindProgram(const std::string& name);

// The account of the unprivileged user "nobody", if the system has one.
std::optional<Account> NobodyAccount();

}  // namespace install_check
