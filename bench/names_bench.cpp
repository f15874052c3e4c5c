// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Loading and saving a full address book (1499 entries) through the
// profile: the names section read in one pass and written in one rewrite,
// against the same done key by key with NamesRead and NamesWrite, where
// every key scans or rewrites the whole file. Both ways must give the same
// entries and the same file bytes; that is checked before anything is timed.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "settings/name_store.h"
#include "settings/profile.h"
#include "settings/startup_values.h"
#include "tests/support/names_by_key/names_by_key.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int ENTRIES = 1499;
constexpr int ONE_PASS_ROUNDS = 25;
constexpr double GOAL = 50.0;

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteWhole(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

// A profile as the program leaves it: the settings of two copies around a
// full names section with ports.
std::string FullProfile() {
  std::string text = "[Jotnet/2]\n  DebugLog=No\n  Beep=Yes\n  Default6711=No\n\n";
  text += "[Jotnet/2_Names]\n";
  char line[128];
  for (int n = 1; n <= ENTRIES; ++n) {
    std::snprintf(line, sizeof line, "  Name%04d=Person Number %d\n  Host%04d=pc%d.example.net\n",
                  n, n, n, n);
    text += line;
    std::snprintf(line, sizeof line, "  Port%04d=%d\n", n, 6000 + n % 1000);
    text += line;
  }
  std::snprintf(line, sizeof line, "  NameCount=%d\n\n", ENTRIES);
  text += line;
  return text + "[Jotnet/2_6712]\n  Beep=No\n\n";
}

double Milliseconds(
    const std::function<void()>& work, int rounds, const std::function<void()>& prepare = [] {}) {
  double total = 0;
  for (int i = 0; i < rounds; ++i) {
    prepare();
    const auto start = Clock::now();
    work();
    total += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  }
  return total / rounds;
}

void Report(const char* what, double onePass, double byKey, bool* goalMet) {
  const double ratio = byKey / onePass;
  std::printf("%-28s one pass %9.3f ms   key by key %10.3f ms   %8.1fx\n", what, onePass, byKey,
              ratio);
  *goalMet = *goalMet && ratio >= GOAL;
}

}  // namespace

int main() {
  std::string dir = (std::filesystem::temp_directory_path() / "jotnet-names-bench-XXXXXX").string();
  if (mkdtemp(dir.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  dir += "/";
  const std::string profile = dir + "Jotnet2.INI";
  SetStartupValues(StartupValues{dir, profile, "6711", "Jotnet/2"});
  const std::string original = FullProfile();
  const auto restore = [&] { WriteWhole(profile, original); };

  bool identical = true;
  bool goalMet = true;
  for (const bool ports : {true, false}) {
    restore();
    const std::vector<StoredName> loaded = ReadStoredNames(ports);
    identical = identical && loaded.size() == ENTRIES && loaded == ReadStoredNamesByKey(ports);
    WriteStoredNamesByKey(loaded, ports);
    const std::string byKeyBytes = ReadWhole(profile);
    restore();
    identical = identical && WriteStoredNames(loaded, ports) == PROFILE_FOUND;
    identical = identical && ReadWhole(profile) == byKeyBytes;
    if (!identical) {
      std::fprintf(stderr, "one pass and key by key differ (ports %s)\n", ports ? "on" : "off");
      break;
    }
    restore();
    const double loadOnePass = Milliseconds([&] { ReadStoredNames(ports); }, ONE_PASS_ROUNDS);
    const double loadByKey = Milliseconds([&] { ReadStoredNamesByKey(ports); }, 1);
    const double saveOnePass =
        Milliseconds([&] { WriteStoredNames(loaded, ports); }, ONE_PASS_ROUNDS, restore);
    const double saveByKey =
        Milliseconds([&] { WriteStoredNamesByKey(loaded, ports); }, 1, restore);
    std::printf("%d entries, %s:\n", ENTRIES, ports ? "Default6711 off (ports)" : "Default6711 on");
    Report("  load", loadOnePass, loadByKey, &goalMet);
    Report("  save", saveOnePass, saveByKey, &goalMet);
  }
  std::filesystem::remove_all(dir);
  if (!identical) {
    return 1;
  }
  std::printf("goal of %.0fx faster: %s\n", GOAL, goalMet ? "met" : "NOT met");
  return 0;
}
