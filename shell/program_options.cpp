// Reading the jotnet2 command's options.
#include "shell/program_options.h"

#include <string>
#include <string_view>

#include "settings/program_version.h"

namespace {

// Outside the statuses the other paths return (0, 1 and 2), so the caller cannot take it for an
// exit status.
constexpr int START_THE_PROGRAM = -1;

enum class ProgramOption { Help, Version };

struct OptionSpelling {
  std::string_view text;
  ProgramOption option;
};

// -V rather than -v, as in many GNU programs, where -v often means verbose.
constexpr OptionSpelling OPTION_SPELLINGS[] = {
    {"-h", ProgramOption::Help},
    {"--help", ProgramOption::Help},
    {"-V", ProgramOption::Version},
    {"--version", ProgramOption::Version},
};

// Writes the answer and gives the exit status for it.
int Answer(ProgramOption option, std::FILE* output) {
  switch (option) {
    case ProgramOption::Help:
      std::fputs(PROGRAM_USAGE, output);
      break;
    case ProgramOption::Version:
      std::fputs(VersionText("jotnet2").c_str(), output);
      break;
  }
  // fputs may only fill the stream's buffer, so an output that cannot be written may fail first at
  // the flush; the status is then 1.
  return std::fflush(output) == 0 ? 0 : 1;
}

}  // namespace

const char* const PROGRAM_USAGE =
    "Usage: jotnet2 [PORT]\n"
    "Passes short text notes between people on a TCP/IP network: listens on\n"
    "PORT, answers every note at once and shows it in a window of its own.\n"
    "\n"
    "  PORT           the TCP port to listen on, 1 to 65535 (default: the\n"
    "                 profile's Socket setting, else 6711); a port other than\n"
    "                 6711 has a settings section of its own\n"
    "  -h, --help     show this text and end\n"
    "  -V, --version  show the version and end\n"
    "\n"
    "The settings are kept in ~/.config/jotnet2/Jotnet2.INI, the note log in\n"
    "~/.local/state/jotnet2/JOTNET2.LOG. Notes are sent with jotnet2-send or\n"
    "from the Send Note window; F1 opens help in every window.\n";

int AnswerProgramOptions(int argc, const char* const* argv, std::FILE* output, std::FILE* errors) {
  for (int at = 1; at < argc; ++at) {
    // Arguments are taken in order and the first one that begins with '-' decides: "7000 --version
    // -x" prints the version and -x is not looked at.
    const std::string_view argument = argv[at];
    // The empty test must come first, as an empty view has no character 0. A port such as 7000 is
    // passed over here, unchecked.
    if (argument.empty() || argument[0] != '-') {
      continue;
    }
    for (const OptionSpelling& spelling : OPTION_SPELLINGS) {
      // The whole argument must match: "--hel" is refused, and so is "-" alone.
      if (argument == spelling.text) {
        return Answer(spelling.option, output);
      }
    }
    std::fprintf(errors, "jotnet2: unknown option %s\nTry 'jotnet2 --help'.\n",
                 std::string(argument).c_str());
    return EXIT_WRONG_COMMAND_LINE;
  }
  return START_THE_PROGRAM;
}
