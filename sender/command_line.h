// The command line of jotnet2-send: [-p PORT] [-n NAME] HOST [HOST...],
// --help and --version.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct SenderOptions {
  bool help = false;
  bool version = false;
  std::optional<std::string> portText;  // -p, as given.
  std::optional<std::string> name;      // -n, as given.
  std::vector<std::string> hosts;
};

// Reads the arguments after the program's name. Options may stand before,
// between or after the hosts, as "-p 6712" or "-p6712" (likewise -n, and
// --port and --name with a blank or "="); "--" ends the options. False,
// with *error saying what is wrong, for an unknown option, an option
// without its value, or no host at all (unless --help or --version was asked for).
bool ParseSenderArguments(int count, const char* const* arguments, SenderOptions* options,
                          std::string* error);

// The value of a port option's text: decimal digits only, and a port
// number (ParsePort with PortSyntax::Digits). 0 otherwise.
unsigned short PortFromText(const std::string& text);

// What --help prints.
extern const char* const SENDER_USAGE;
