// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Installing the build into a temporary prefix, or building the Debian
// package and unpacking it, and reading what the install holds.
#include "tests/install/installed_tree.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/install/command.h"

namespace install_check {

namespace fs = std::filesystem;

namespace {

// Builds a tree of installed files, either by running cmake --install into a fresh prefix or by
// unpacking an already built .deb, and reads facts back out of such files. MakeInstalledTree picks
// the route, and both routes start from the build folder that the environment names. A route that
// fails returns a tree with an empty prefix and a filled problem, so a caller looks at those
// first. FilesUnder, PictureSize and DesktopEntryValue take plain paths and share no state with
// the tree.
std::string BuildFolder() {
  const char* folder = std::getenv("JOTNET_BINARY_DIR");
  // getenv gives null for an unset variable, and a std::string must not be built from null.
  return folder != nullptr ? folder : "";
}

// Leaves prefix empty, which is what marks the tree as not made.
InstalledTree Failed(std::string problem, bool toolMissing = false) {
  InstalledTree tree;
  tree.problem = std::move(problem);
  tree.toolMissing = toolMissing;
  return tree;
}

InstalledTree Install(const std::string& folder) {
  const std::string prefix = folder + "/prefix";
  const CommandResult result =
      RunCommand({{JOTNET_CMAKE_COMMAND, "--install", BuildFolder(), "--prefix", prefix}});
  if (result.exitStatus != 0) {
    return Failed("cmake --install ended with " + std::to_string(result.exitStatus) + ":\n" +
                  result.output);
  }
  InstalledTree tree;
  tree.prefix = prefix;
  return tree;
}

// The package that packaging/build-deb.sh built (the CTest test
// debian_package) in the build folder's debian-package/, or empty.
std::string BuiltPackage() {
  const fs::path folder = fs::path(BuildFolder()) / "debian-package";
  std::error_code error;
  // With the error_code a missing folder gives an empty range, so the function falls through to
  // the empty result.
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    // rfind from position 0 can match only at the start: jotnet2_1_amd64.deb passes, while
    // jotnet2-x_1.deb and jotnet2_1.changes do not.
    if (name.rfind("jotnet2_", 0) == 0 && entry.path().extension() == ".deb") {
      return entry.path().string();
    }
  }
  return {};
}

InstalledTree Package(const std::string& folder) {
  if (FindProgram("dpkg-deb").empty()) {
    return Failed("dpkg-deb is not installed (Debian package dpkg-dev)", true);
  }
  const std::string package = BuiltPackage();
  if (package.empty()) {
    return Failed("no package in " + BuildFolder() +
                      "/debian-package: the test debian_package builds it, and skips where "
                      "the packaging tools are missing",
                  true);
  }
  const std::string unpacked = folder + "/unpacked";
  const CommandResult extracted = RunCommand({{"dpkg-deb", "-x", package, unpacked}});
  if (extracted.exitStatus != 0) {
    return Failed("dpkg-deb -x ended with " + std::to_string(extracted.exitStatus) + ":\n" +
                  extracted.output);
  }
  InstalledTree tree;
  // The package's paths start at the file system root, so its usr folder is the counterpart of the
  // --prefix folder.
  tree.prefix = unpacked + "/usr";
  tree.package = package;
  return tree;
}

}  // namespace

InstalledTree MakeInstalledTree(Source source, const std::string& folder) {
  return source == Source::kInstall ? Install(folder) : Package(folder);
}

std::vector<std::string> FilesUnder(const std::string& root) {
  std::vector<std::string> files;
  std::error_code error;
  for (const auto& entry : fs::recursive_directory_iterator(root, error)) {
    if (entry.is_regular_file()) {
      files.push_back(fs::relative(entry.path(), root).string());
    }
  }
  // Directory iteration has no fixed order; sorting makes two lists comparable.
  std::sort(files.begin(), files.end());
  return files;
}

std::optional<std::pair<std::uint32_t, std::uint32_t>> PictureSize(const std::string& path) {
  // The signature, then the IHDR chunk: length, type, width and height as
  // 32-bit big-endian numbers.
  static const std::string signature = "\x89PNG\r\n\x1a\n";
  std::ifstream in(path, std::ios::binary);
  std::string header(24, '\0');
  // The 24 bytes are 8 of signature and 4 each of length, type, width and height; a missing or
  // shorter file fails the read.
  if (!in.read(header.data(), static_cast<std::streamsize>(header.size())) ||
      header.compare(0, signature.size(), signature) != 0 || header.compare(12, 4, "IHDR") != 0) {
    return std::nullopt;
  }
  const auto number = [&header](std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = at; i < at + 4; ++i) {
      // Without the unsigned cast a byte from 0x80 up could be sign-extended and overwrite the
      // higher bits. The bytes 0, 0, 1, 0 give 256.
      value = value << 8 | static_cast<unsigned char>(header[i]);
    }
    return value;
  };
  return std::pair{number(16), number(20)};
}

std::optional<std::string> DesktopEntryValue(const std::string& path, const std::string& key) {
  std::ifstream in(path);
  std::string line;
  bool inEntry = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.front() == '[') {
      // Each group header sets this anew, so the same key in a later group is not taken.
      inEntry = line == "[Desktop Entry]";
    } else if (inEntry && line.compare(0, key.size() + 1, key + "=") == 0) {
      return line.substr(key.size() + 1);
    }
  }
  return std::nullopt;
}

}  // namespace install_check
