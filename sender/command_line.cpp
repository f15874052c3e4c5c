// Reading the sender's command line.
#include "sender/command_line.h"

#include <string_view>

#include "settings/port_number.h"

namespace {

// Turns the argument array into a SenderOptions in one pass from left to right.
// ParseSenderArguments sorts each argument into host, switch or value option; TakeValueOption
// handles the last kind by trying Matches on the rows of VALUE_OPTIONS and storing the value
// through the row's member pointer. The first error ends the pass with false and a message in
// *error, leaving in the options what was read before it.
struct ValueOption {
  std::string_view shortForm;
  std::string_view longForm;
  std::optional<std::string> SenderOptions::*field;
};

constexpr ValueOption VALUE_OPTIONS[] = {
    {"-p", "--port", &SenderOptions::portText},
    {"-n", "--name", &SenderOptions::name},
};

// Whether argument is option, in any of its spellings; *value gets the value
// written into the argument itself, and *attached says whether there was one.
bool Matches(std::string_view argument, const ValueOption& option, std::string_view* value,
             bool* attached) {
  if (argument == option.shortForm || argument == option.longForm) {
    *attached = false;
    return true;
  }
  // Value joined to the short form: "-p6711" gives "6711". The size test leaves a bare "-p" to the
  // exact match above.
  if (argument.size() > option.shortForm.size() && argument.starts_with(option.shortForm) &&
      !argument.starts_with("--")) {
    *value = argument.substr(option.shortForm.size());
    *attached = true;
    return true;
  }
  // "--port=6711" gives "6711". "--port=" gives an empty value that still counts as attached, so
  // the next argument is not consumed.
  const std::string longWithEquals = std::string(option.longForm) + "=";
  if (argument.starts_with(longWithEquals)) {
    *value = argument.substr(longWithEquals.size());
    *attached = true;
    return true;
  }
  return false;
}

// Takes a value option at arguments[*at], moving *at past its value.
// Returns false with *error set when the value is missing; sets *taken when
// the argument was one of the value options.
bool TakeValueOption(int count, const char* const* arguments, int* at, SenderOptions* options,
                     bool* taken, std::string* error) {
  const std::string_view argument = arguments[*at];
  for (const ValueOption& option : VALUE_OPTIONS) {
    std::string_view value;
    bool attached = false;
    if (!Matches(argument, option, &value, &attached)) {
      continue;
    }
    *taken = true;
    if (!attached) {
      if (*at + 1 >= count) {
        *error = "option " + std::string(argument) + " needs a value";
        return false;
      }
      // Advances the caller's loop index too, so the value is not read again as a host. It is
      // taken whatever it looks like: "-n -p" sets the name to "-p".
      value = arguments[++*at];
    }
    // A repeated option overwrites the earlier value, so the last one wins.
    options->*option.field = std::string(value);
    return true;
  }
  *taken = false;
  return true;
}

}  // namespace

const char* const SENDER_USAGE =
    "Usage: jotnet2-send [-p PORT] [-n NAME] HOST [HOST...]\n"
    "Sends the note read from standard input to every HOST, as Jotnet/2 does,\n"
    "and prints each host's outcome and any automatic reply.\n"
    "\n"
    "  -p, --port PORT  the port the recipients listen on (default: the port\n"
    "                   of the profile's Socket setting, else 6711)\n"
    "  -n, --name NAME  the name the note is sent under (default: MyName of\n"
    "                   the profile's section for that port, else the login name)\n"
    "  -h, --help       show this text and end\n"
    "  -V, --version    show the version and end\n"
    "\n"
    "Exit status: 0 when every host answered OK, 1 when some host did not,\n"
    "2 when nothing was sent (a wrong command line, or a note too long).\n";

bool ParseSenderArguments(int count, const char* const* arguments, SenderOptions* options,
                          std::string* error) {
  *options = SenderOptions{};
  bool optionsEnded = false;
  for (int at = 0; at < count; ++at) {
    const std::string_view argument = arguments[at];
    // An empty argument and a lone "-" count as hosts, and so does everything after "--", even
    // "-p". Testing for empty first keeps argument[0] valid.
    if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
      options->hosts.emplace_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    if (argument == "-h" || argument == "--help") {
      options->help = true;
      continue;
    }
    if (argument == "-V" || argument == "--version") {
      options->version = true;
      continue;
    }
    bool taken = false;
    if (!TakeValueOption(count, arguments, &at, options, &taken, error)) {
      return false;
    }
    if (!taken) {
      *error = "unknown option " + std::string(argument);
      return false;
    }
  }
  // Help or version excuses a missing host, but not an unknown option or a missing value, which
  // have already returned false in the loop.
  if (!options->help && !options->version && options->hosts.empty()) {
    *error = "no host given";
    return false;
  }
  return true;
}

// ParseSenderArguments stores the port as unchecked text, so a malformed port does not make it
// fail; the digits are read here.
unsigned short PortFromText(const std::string& text) {
  return ParsePort(text, PortSyntax::Digits);
}
