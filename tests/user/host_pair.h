// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Two hosts for a test: two network namespaces of its own joined by a veth
// pair, with addresses on a private /30 and a hosts file that names both.
// Nothing of it touches the machine's own network: traffic stays between
// the two namespaces. Each namespace is held by a small child process of
// the test and goes with it, the link with them, so nothing is left behind
// even when the test fails or is killed.
//
// Making namespaces needs root and the ip and nsenter tools; where they
// are missing the test is to say so and be skipped.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace user_test {

class HostPair {
 public:
  HostPair() = default;
  ~HostPair();
  HostPair(const HostPair&) = delete;
  HostPair& operator=(const HostPair&) = delete;

  // Why namespaces cannot be made here, or nullopt when they can.
  static std::optional<std::string> Unavailable();
  // Why a program cannot be given a hosts file of its own here (a mount
  // namespace whose mounts stay its own), or nullopt when it can. A chroot,
  // whose root is no mount point, cannot.
  static std::optional<std::string> HostsFilesUnavailable();

  // Makes both hosts; false with the reason in problem.
  bool Create(std::string* problem);

  // Side 0 or 1.
  std::string NamespacePath(int side) const;
  std::string HostsFile(int side) const;
  const char* Address(int side) const;
  const char* HostName(int side) const;

  // Runs task on a thread of its own inside the side's namespace (sockets
  // made there stay there); returns what it returns, -1 when the thread
  // could not enter the namespace.
  int RunInside(int side, const std::function<int()>& task) const;

 private:
  bool Run(const std::vector<std::string>& command, std::string* problem) const;
  bool RunInside(int side, const std::string& command, std::string* problem) const;

  pid_t holders_[2] = {0, 0};
  std::string folder_;
};

}  // namespace user_test
