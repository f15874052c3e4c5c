// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Fuzzes the one-pass address-book routines against the key-by-key ones on
// the same random profile: the entries loaded must be the same, and a save
// of random entries must leave the same file bytes either way.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "settings/name_store.h"
#include "settings/startup_values.h"
#include "tests/support/names_by_key/names_by_key.h"

namespace {

void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "one pass and key by key differ: %s\n", what);
    std::abort();
  }
}

// A profile file of its own, in force as the program's profile.
struct ScratchProfile {
  ScratchProfile() {
    char folder[] = "/tmp/jotnet-fuzz-names-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
      std::abort();
    }
    path = std::string(folder) + "/Jotnet2.INI";
    SetStartupValues(StartupValues{std::string(folder) + "/", path, "6711", "Jotnet/2"});
  }
  std::string path;
};

void WriteFile(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A few short entries whose texts may hold anything, line ends included.
std::vector<StoredName> RandomNames(FuzzedDataProvider& data) {
  std::vector<StoredName> names(data.ConsumeIntegralInRange<std::size_t>(0, 6));
  for (StoredName& entry : names) {
    entry.name = data.ConsumeRandomLengthString(24);
    entry.host = data.ConsumeRandomLengthString(24);
    entry.port = data.ConsumeRandomLengthString(8);
  }
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  static const ScratchProfile scratch;
  FuzzedDataProvider data(bytes, size);
  const bool ports = data.ConsumeBool();
  const std::vector<StoredName> names = RandomNames(data);
  const std::string content = data.ConsumeRemainingBytesAsString();

  WriteFile(scratch.path, content);
  Check(ReadStoredNames(ports) == ReadStoredNamesByKey(ports), "entries loaded");
  Check(StoredNamesFromText(content, ports) == ReadStoredNamesByKey(ports), "entries from text");

  WriteStoredNamesByKey(names, ports);
  const std::string byKey = ReadFile(scratch.path);
  WriteFile(scratch.path, content);
  WriteStoredNames(names, ports);
  Check(ReadFile(scratch.path) == byKey, "file bytes after a save");
  Check(StoredNamesSaveText(content, names, ports) == byKey, "save text");
  return 0;
}
