// Two hosts for a test: two network namespaces of its own joined by a veth
// pair, with addresses on a private /30 and a hosts file for each that
// names both. Nothing of it touches the machine's own network: traffic
// stays between the two namespaces, and both are removed when the pair
// goes (the link goes with them), also when the test fails.
//
// Making namespaces needs root and the ip tool; where either is missing the
// test is to say so and be skipped.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>

namespace user_test {

class HostPair {
 public:
  HostPair() = default;
  ~HostPair();
  HostPair(const HostPair&) = delete;
  HostPair& operator=(const HostPair&) = delete;

  // Why namespaces cannot be made here, or nullopt when they can.
  static std::optional<std::string> Unavailable();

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
  bool Run(const std::string& command, std::string* problem) const;

  std::string names_[2];
  std::string folder_;
};

}  // namespace user_test
