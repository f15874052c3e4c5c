// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The program as installed, in a temporary folder: what "cmake --install"
// puts under a prefix, or what the Debian package that dpkg-buildpackage
// built holds, unpacked. The build folder is JOTNET_BINARY_DIR.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace install_check {

enum class Source { kInstall, kPackage };

struct InstalledTree {
  std::string prefix;        // Holds bin/ and share/; empty when the tree could not be made.
  std::string package;       // The package file (kPackage only).
  std::string problem;       // Why the tree could not be made.
  bool toolMissing = false;  // The problem is a tool this machine lacks.
};

// Makes the tree under folder (which must exist).
InstalledTree MakeInstalledTree(Source source, const std::string& folder);

// The regular files under root, as paths relative to it, sorted.
std::vector<std::string> FilesUnder(const std::string& root);

// The width and height of a PNG picture, read from its header.
std::optional<std::pair<std::uint32_t, std::uint32_t>> PictureSize(const std::string& path);

// The value of key in the "[Desktop Entry]" group of a desktop entry file.
std::optional<std::string> DesktopEntryValue(const std::string& path, const std::string& key);

}  // namespace install_check
