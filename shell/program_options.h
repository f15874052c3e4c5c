// The options of the jotnet2 command, read before anything else happens:
// --help and --version answer on standard output and end the program, and
// an argument that looks like an option but is none ends it with a pointer
// to --help. The port argument is not an option and is left to the start-up.
#pragma once

#include <cstdio>

// The exit status of a command line that asked for something the program
// does not offer.
constexpr int EXIT_WRONG_COMMAND_LINE = 2;

// What the command line asks of the program, with argv as main gets it.
// Returns -1 when the program is to start; otherwise it has written its
// answer (help and version to output, a refusal to errors) and returns the
// exit status, 0 or EXIT_WRONG_COMMAND_LINE.
int AnswerProgramOptions(int argc, const char* const* argv, std::FILE* output, std::FILE* errors);

// What --help prints.
extern const char* const PROGRAM_USAGE;
