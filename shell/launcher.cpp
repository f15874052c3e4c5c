// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The program as it is started: it blocks the termination signals before
// any code but the C library's has run, then becomes the program proper
// (jotnet2-main beside it in the build folder, or where an install puts it,
// relative to the launcher's folder), which inherits the blocked signals and finds a
// signal that came meanwhile still pending. The program proper needs the
// window system's libraries, which take several milliseconds to load
// before any code of its own could block anything; a signal in that time
// would end it unhandled.
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "shell/termination_signals.h"

namespace {

constexpr const char* PROGRAM_PROPER_PLACES[] = {"jotnet2-main", JOTNET_PROGRAM_PROPER_FROM_BINDIR};

void BlockFirst(int, char**, char**) {
  BlockTerminationSignals();
}

// The executable's pre-initialisation functions run before the initialisers
// of every library it uses.
__attribute__((section(".preinit_array"), used)) void (*const blockFirst)(int, char**,
                                                                          char**) = BlockFirst;

// The first program proper that exists at one of its places, taken from the
// folder of the running executable (as the system reports it, so that a
// link to the launcher finds it too), into path; false when there is none.
bool ProgramProperPath(char* path, std::size_t capacity) {
  const ssize_t length = readlink("/proc/self/exe", path, capacity - 1);
  if (length <= 0) {
    return false;
  }
  path[length] = '\0';
  char* slash = std::strrchr(path, '/');
  if (slash == nullptr) {
    return false;
  }
  const std::size_t folder = static_cast<std::size_t>(slash + 1 - path);
  for (const char* place : PROGRAM_PROPER_PLACES) {
    const std::size_t size = std::strlen(place) + 1;
    if (folder + size > capacity) {
      continue;
    }
    std::memcpy(path + folder, place, size);
    if (access(path, X_OK) == 0) {
      return true;
    }
  }
  return false;
}

}  // namespace

int main(int, char** argv) {
  char path[PATH_MAX];
  if (!ProgramProperPath(path, sizeof path)) {
    std::fprintf(stderr,
                 "jotnet2: cannot find jotnet2-main beside itself or where it is installed\n");
    return 1;
  }
  // The command line goes on as it came, the program's own name first, so
  // that the program proper sees how it was started.
  execv(path, argv);
  std::fprintf(stderr, "jotnet2: cannot start %s: %s\n", path, std::strerror(errno));
  return 1;
}
