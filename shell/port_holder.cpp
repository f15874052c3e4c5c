// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The listening sockets of the system and the sockets a process holds, as
// /proc lists them.
#include "shell/port_holder.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

// The state /proc/net/tcp gives a listening socket.
constexpr const char* LISTENING = "0A";

// Adds the inodes of the sockets listed in table (/proc/net/tcp or tcp6)
// that listen on port.
void AddListeningInodes(const char* table, int port, std::set<std::string>* inodes) {
  std::ifstream file(table);
  std::string line;
  std::getline(file, line);  // The column titles.
  while (std::getline(file, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state, queues, timer, retransmits, user, timeout, inode;
    if (!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> user >>
          timeout >> inode)) {
      continue;
    }
    const std::size_t colon = local.rfind(':');
    if (colon == std::string::npos || state != LISTENING) {
      continue;
    }
    if (std::strtoul(local.c_str() + colon + 1, nullptr, 16) == static_cast<unsigned long>(port)) {
      inodes->insert(inode);
    }
  }
}

}  // namespace

bool ProcessListensOnPort(pid_t process, int port) {
  std::set<std::string> inodes;
  AddListeningInodes("/proc/net/tcp", port, &inodes);
  AddListeningInodes("/proc/net/tcp6", port, &inodes);
  if (inodes.empty()) {
    return false;
  }
  const std::string folder = "/proc/" + std::to_string(process) + "/fd";
  DIR* descriptors = opendir(folder.c_str());
  if (descriptors == nullptr) {
    return false;
  }
  bool holds = false;
  while (const dirent* entry = readdir(descriptors)) {
    char target[64] = {};
    const std::string link = folder + "/" + entry->d_name;
    const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
    const std::string text(target, length > 0 ? static_cast<std::size_t>(length) : 0);
    // A socket's link reads "socket:[inode]".
    if (text.starts_with("socket:[") && text.ends_with(']') &&
        inodes.count(text.substr(8, text.size() - 9)) != 0) {
      holds = true;
      break;
    }
  }
  closedir(descriptors);
  return holds;
}
