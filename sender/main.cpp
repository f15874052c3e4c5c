// jotnet2-send: sends the note on standard input to the hosts given.
#include <unistd.h>

#include <cstdio>

#include "sender/send_run.h"
#include "settings/startup_values.h"
#include "transport/deadline_overrides.h"

int main(int argc, char** argv) {
  ShortenDeadlinesFromEnvironment();
  return RunSender(argc, argv, SenderStreams{STDIN_FILENO, stdout, stderr}, RunningProgramPath());
}
