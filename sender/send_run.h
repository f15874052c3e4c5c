// jotnet2-send from its command line to its exit status: the note read
// from the input, refused before any connection when it is too long, sent
// to every host, every outcome printed.
#pragma once

#include <cstdio>
#include <string>

// Exit statuses.
constexpr int SEND_ALL_DELIVERED = 0;  // Every host answered "OK".
constexpr int SEND_NOT_DELIVERED = 1;  // Some host did not.
constexpr int SEND_REFUSED = 2;        // Nothing was sent: a wrong command line, or the note.

struct SenderStreams {
  int input;     // The note.
  FILE* output;  // Outcomes and automatic replies; --help.
  FILE* errors;  // Why nothing was sent.
};

class Transport;

// programPath is the running executable's path (RunningProgramPath): the
// profile is the one beside it, as for the program itself, however the
// sender was started. The deliveries keep to transport's deadlines.
int RunSender(Transport& transport, int argc, const char* const* argv, const SenderStreams& streams,
              const std::string& programPath);
