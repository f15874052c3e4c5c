// The real jotnet2 program as a user runs it: the built binary placed in a
// program folder of its own (with the help library beside it), started on
// the test's desktop, and its files read back as the user would find them.
//
// A copy may be started inside a network namespace of the test's, with a
// hosts file of its own (bound over /etc/hosts in a mount namespace of its
// own), and with files of its folder made read-only: their write permission
// taken away, and when the test runs as root, the copy run as an
// unprivileged user, for whom that counts.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace user_test {

using std::chrono::milliseconds;

// Polls condition until it holds or the deadline passes.
bool WaitUntil(const std::function<bool()>& condition,
               milliseconds deadline = std::chrono::seconds(30));

struct ProgramStart {
  std::string portArgument{};              // Empty: none (the copy serves 6711).
  std::string networkNamespace{};          // A path such as /run/netns/NAME, or empty.
  std::string hostsFile{};                 // Bound over /etc/hosts when not empty.
  std::vector<std::string> readOnly{};     // Names of files in the program folder.
  std::string platform = "xcb";            // QT_QPA_PLATFORM.
  std::string sessionBus{};                // DBUS_SESSION_BUS_ADDRESS; empty: no bus.
  std::string systemBus{};                 // DBUS_SYSTEM_BUS_ADDRESS, or empty: the test's own.
  std::vector<std::string> environment{};  // More variables, such as "QT_FONT_DPI=144".
};

class UserProgram {
 public:
  UserProgram();
  ~UserProgram();
  UserProgram(const UserProgram&) = delete;
  UserProgram& operator=(const UserProgram&) = delete;

  // Sets a key of the profile as the program would have written it; an
  // empty section means this copy's own (from the port it will be given).
  void WriteSetting(const std::string& key, const std::string& value,
                    const std::string& portArgument = "");
  void WriteNames(const std::vector<std::pair<std::string, std::string>>& nameAndHost);
  void WriteFile(const std::string& name, const std::string& content) const;

  // Starts the program; false when it could not be started or ended at once.
  bool Start(const ProgramStart& start = {});
  // Whether the program listens on port, as its own network sees it.
  bool Listening(int port) const;
  bool Running();
  // The exit status once it ended within the deadline, else -1.
  int WaitForExit(milliseconds deadline = std::chrono::seconds(30));
  pid_t Pid() const { return pid_; }

  const std::string& Folder() const { return folder_; }
  std::string ReadFile(const std::string& name) const;
  std::string Profile() const { return ReadFile("Jotnet2.INI"); }
  std::string NoteLog() const { return ReadFile("JOTNET2.LOG"); }
  std::string DebugLog() const { return ReadFile("JOTNET2.DBG"); }
  // What the program wrote to its standard output and error.
  std::string Output() const { return ReadFile("program.out"); }
  // The window-position store, wherever under the copy's configuration
  // folder the toolkit keeps it.
  std::string PositionStore() const;
  // Waits until the debug log holds text.
  bool WaitForDebugLine(const std::string& text, milliseconds deadline = std::chrono::seconds(30));

 private:
  std::vector<std::string> Environment(const ProgramStart& start) const;
  // In the child, before the program runs: its namespaces, mounts and user.
  bool EnterWorld(const ProgramStart& start) const;
  // Takes the write permission from the files, and hands the folder to the
  // unprivileged user when the test is root; whether the copy is to run as
  // that user.
  bool MakeReadOnly(const std::vector<std::string>& names) const;

  std::string folder_;
  bool unprivileged_ = false;
  pid_t pid_ = 0;
  int exitStatus_ = -1;
};

}  // namespace user_test
