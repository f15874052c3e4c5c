// jotnet2-send: sends the note on standard input to the hosts given.
#include <unistd.h>

#include <cstdio>

#include "sender/send_run.h"
#include "settings/startup_values.h"
#include "transport/deadline_overrides.h"
#include "transport/transport_object.h"

int main(int argc, char** argv) {
  // The sender posts to no window; it uses the transport's deadlines and
  // stop for its deliveries.
  Transport transport;
  ShortenDeadlinesFromEnvironment(transport);
  return RunSender(transport, argc, argv, SenderStreams{STDIN_FILENO, stdout, stderr},
                   RunningProgramPath());
}
