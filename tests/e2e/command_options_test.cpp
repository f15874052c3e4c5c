// The options both commands answer on the terminal: --help and --version
// on standard output with status 0, a mistyped option on standard error
// with status 2 and a pointer to --help. None of them needs a display, and
// none of them starts the program: no file appears beside it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "settings/program_version.h"
#include "tests/support/harness/child_process.h"
#include "tests/support/harness/program_run.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct OptionCase {
  const char* title;
  const char* command;  // jotnet2 or jotnet2-send
  std::vector<std::string> arguments;
  int status;
  std::string outputStart;  // What standard output begins with.
  std::string errors;       // All of standard error.
};

const std::string VERSION_LINE = std::string(" (Jotnet/2) ") + PROGRAM_VERSION + "\n";
const std::string USAGE_LINE = "Usage: jotnet2 [PORT]\n";
const std::string UNKNOWN = "jotnet2: unknown option ";
const std::string TRY_HELP = "\nTry 'jotnet2 --help'.\n";

const OptionCase OPTION_CASES[] = {
    {"Help", "jotnet2", {"--help"}, 0, USAGE_LINE, ""},
    {"ShortHelp", "jotnet2", {"-h"}, 0, USAGE_LINE, ""},
    {"Version", "jotnet2", {"--version"}, 0, "jotnet2" + VERSION_LINE, ""},
    {"ShortVersionAfterAPort", "jotnet2", {"6712", "-V"}, 0, "jotnet2" + VERSION_LINE, ""},
    {"UnknownLongOption", "jotnet2", {"--bogus"}, 2, "", UNKNOWN + "--bogus" + TRY_HELP},
    {"LowerCaseV", "jotnet2", {"-v"}, 2, "", UNKNOWN + "-v" + TRY_HELP},
    {"NegativePort", "jotnet2", {"-6712"}, 2, "", UNKNOWN + "-6712" + TRY_HELP},
    {"UnknownAfterAPort", "jotnet2", {"6712", "-x", "--help"}, 2, "", UNKNOWN + "-x" + TRY_HELP},
    {"SenderVersion", "jotnet2-send", {"--version"}, 0, "jotnet2-send" + VERSION_LINE, ""},
    {"SenderUnknown",
     "jotnet2-send",
     {"--bogus", "host"},
     2,
     "",
     "jotnet2-send: unknown option --bogus\nTry 'jotnet2-send --help'.\n"},
};

class CommandOptions : public testing::TestWithParam<OptionCase> {};

// What the folder holds, by name.
std::set<std::string> FolderNames(const fs::path& folder) {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

TEST_P(CommandOptions, AnswerOnTheTerminalWithoutStarting) {
  const OptionCase& test = GetParam();
  TempDir dir;
  const fs::path folder = fs::path(dir.Path()) / "program";
  fs::create_directories(folder);
  test_harness::PlaceProgram(test_harness::BuildDir() / test.command, folder / test.command);
  const std::set<std::string> placed = FolderNames(folder);
  const fs::path errorsPath = fs::path(dir.Path()) / "errors";

  // Standard error apart from standard output, through the shell.
  test_harness::ChildStart start;
  start.arguments = {"/bin/sh", "-c", "exec \"$@\" 2>\"$ERRORS\"", "sh",
                     (folder / test.command).string()};
  start.arguments.insert(start.arguments.end(), test.arguments.begin(), test.arguments.end());
  std::vector<std::string> environment = test_harness::EnvironmentWithout(
      {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=", "ERRORS="});
  environment.push_back("ERRORS=" + errorsPath.string());
  start.environment = environment;
  const test_harness::ChildResult result = test_harness::RunChild(start);

  EXPECT_EQ(result.exitStatus, test.status);
  EXPECT_EQ(result.output.rfind(test.outputStart, 0), 0u) << result.output;
  if (test.outputStart.empty()) {
    EXPECT_EQ(result.output, "");
  }
  EXPECT_EQ(test_harness::ReadWholeFile(errorsPath), test.errors);
  EXPECT_EQ(FolderNames(folder), placed) << "the program started and made its files";
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandOptions, testing::ValuesIn(OPTION_CASES),
                         [](const testing::TestParamInfo<OptionCase>& info) {
                           return std::string(info.param.title);
                         });

}  // namespace
