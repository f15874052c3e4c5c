// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The sender's command line: options anywhere, both spellings, "--", and
// the mistakes that must stop it before anything is sent.
#include "sender/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The arguments do not include the program's name. If parses is false, only error is compared; if
// it is true, error is ignored and the other fields count. For port and name, {} means not given,
// which differs from an empty string.
struct ParseCase {
  const char* title;
  std::vector<const char*> arguments;
  bool parses;
  std::optional<std::string> port;
  std::optional<std::string> name;
  std::vector<std::string> hosts;
  bool help;
  const char* error;
};

void PrintTo(const ParseCase& value, std::ostream* out) {
  *out << value.title;
}

class SenderArguments : public testing::TestWithParam<ParseCase> {};

TEST_P(SenderArguments, ParseAsExpected) {
  const ParseCase& wanted = GetParam();
  SenderOptions options;
  // A stale host shows that parsing starts afresh: OneHost must end with "alice" alone, not with
  // this entry before it.
  options.hosts.push_back("left over from before");
  std::string error;
  // For NoArguments the count is 0 and data() may be null, so the parser must not read the array
  // then.
  const bool parsed = ParseSenderArguments(static_cast<int>(wanted.arguments.size()),
                                           wanted.arguments.data(), &options, &error);
  ASSERT_EQ(parsed, wanted.parses) << error;
  // What a failed parse leaves in the options is not tested.
  if (!wanted.parses) {
    EXPECT_EQ(error, wanted.error);
    return;
  }
  EXPECT_EQ(options.portText, wanted.port);
  EXPECT_EQ(options.name, wanted.name);
  EXPECT_EQ(options.hosts, wanted.hosts);
  EXPECT_EQ(options.help, wanted.help);
}

// EmptyNameIsAName expects a name that is present but empty, while its port, written {}, is
// absent. In DoubleDashEndsOptions "-p" comes after "--", so it is taken as a host and "a" is not
// its value.
const ParseCase PARSE_CASES[] = {
    {"OneHost", {"alice"}, true, {}, {}, {"alice"}, false, ""},
    {"SeparateValues",
     {"-p", "6712", "-n", "Bob", "a", "b"},
     true,
     "6712",
     "Bob",
     {"a", "b"},
     false,
     ""},
    {"AttachedValues", {"-p6712", "-nBob", "a"}, true, "6712", "Bob", {"a"}, false, ""},
    {"LongForms",
     {"--port=6712", "--name", "Ann Lee", "a"},
     true,
     "6712",
     "Ann Lee",
     {"a"},
     false,
     ""},
    {"OptionsAfterHosts", {"a", "-p", "1", "b"}, true, "1", {}, {"a", "b"}, false, ""},
    {"EmptyNameIsAName", {"-n", "", "a"}, true, {}, "", {"a"}, false, ""},
    {"LaterValueWins", {"-p", "1", "-p", "2", "a"}, true, "2", {}, {"a"}, false, ""},
    {"DoubleDashEndsOptions", {"--", "-p", "a"}, true, {}, {}, {"-p", "a"}, false, ""},
    {"HelpNeedsNoHost", {"--help"}, true, {}, {}, {}, true, ""},
    {"ShortHelp", {"-h", "a"}, true, {}, {}, {"a"}, true, ""},
    {"NoArguments", {}, false, {}, {}, {}, false, "no host given"},
    {"OnlyOptions", {"-p", "6712"}, false, {}, {}, {}, false, "no host given"},
    {"PortWithoutValue", {"a", "-p"}, false, {}, {}, {}, false, "option -p needs a value"},
    {"NameWithoutValue", {"a", "--name"}, false, {}, {}, {}, false, "option --name needs a value"},
    {"UnknownShort", {"-x", "a"}, false, {}, {}, {}, false, "unknown option -x"},
    {"UnknownLong", {"--portx=1", "a"}, false, {}, {}, {}, false, "unknown option --portx=1"},
};

INSTANTIATE_TEST_SUITE_P(Cases, SenderArguments, testing::ValuesIn(PARSE_CASES),
                         [](const testing::TestParamInfo<ParseCase>& info) {
                           // The titles become test names, so they must be unique and free of
                           // spaces and punctuation.
                           return std::string(info.param.title);
                         });

TEST(SenderPort, IsOnlyDecimalDigitsInThePortRange) {
  // Zero stands for refusal, so "0" gives the same result as bad text. 65536 cut to 16 bits would
  // be 0 anyway; 99999 would become 34463 and 123456 would become 57920, so those two show that
  // the range is really checked.
  const std::pair<const char*, unsigned short> cases[] = {
      {"6711", 6711}, {"1", 1},     {"65535", 65535}, {"00080", 80}, {"0", 0},
      {"65536", 0},   {"99999", 0}, {"123456", 0},    {"", 0},       {"-1", 0},
      {"+80", 0},     {" 80", 0},   {"80 ", 0},       {"0x50", 0},   {"6711a", 0},
  };
  for (const auto& [text, port] : cases) {
    EXPECT_EQ(PortFromText(text), port) << '"' << text << '"';
  }
}

}  // namespace
