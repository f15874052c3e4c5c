// The version of the programs built from this tree, and what --version
// prints for each of them.
#pragma once

#include <string>
#include <string_view>

// The version number, as the build names it ("1.12").
extern const char* const PROGRAM_VERSION;

// What --version prints for the command: its name, the package and the
// version on the first line, then the copyright and the licence, each line
// ending with a line feed.
std::string VersionText(std::string_view command);
