// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Temporary program directories for tests.
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "settings/debug_log.h"
#include "settings/startup_values.h"

namespace {

// Gives a test its own directory by pointing the shared start-up values into it for the object's
// lifetime. Only one TempDir should live at a time, since destruction sets the defaults rather
// than the values found before.
std::string TemporaryBase() {
  const char* base = std::getenv("TMPDIR");
  return base != nullptr && base[0] == '/' ? base : "/tmp";
}

}  // namespace

TempDir::TempDir() {
  std::string pattern = TemporaryBase() + "/jotnet-test-XXXXXX";
  // mkdtemp overwrites the X's in place, so it needs a writable, null-terminated buffer.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data()) == nullptr) {
    ADD_FAILURE() << "cannot make a temporary directory under " << TemporaryBase();
    // path_ stays empty and the start-up values untouched; the destructor then removes nothing.
    return;
  }
  path_ = std::string(name.data()) + "/";
  SetStartupValues(StartupValues{path_, path_ + "Jotnet2.INI", "6711", "Jotnet/2"});
  ResetDebugLogState();
}

TempDir::~TempDir() {
  SetStartupValues(StartupValues{"", "Jotnet2.INI", "6711", "Jotnet/2"});
  ResetDebugLogState();
  if (!path_.empty()) {
    // With an error_code a failed removal is ignored instead of throwing out of the destructor.
    std::error_code error;
    std::filesystem::remove_all(path_, error);
  }
}

std::string TempDir::FilePath(const std::string& name) const {
  return path_ + name;
}

bool TempDir::Exists(const std::string& name) const {
  std::error_code error;
  return std::filesystem::exists(FilePath(name), error);
}

std::string TempDir::ReadFile(const std::string& name) const {
  std::ifstream in(FilePath(name), std::ios::binary);
  // A file that cannot be opened reads as empty text, the same as an empty file.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void TempDir::WriteFile(const std::string& name, const std::string& content) const {
  std::ofstream out(FilePath(name), std::ios::binary | std::ios::trunc);
  out << content;
  // Catches a failed open too, since the stream is then already in a failed state.
  if (!out) {
    ADD_FAILURE() << "cannot write " << FilePath(name);
  }
}
