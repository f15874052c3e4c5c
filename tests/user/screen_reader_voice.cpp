// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Orca as a child of the test, its speech read from its debug file.
#include "tests/user/screen_reader_voice.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/harness/wait.h"

namespace user_test {

namespace {

namespace fs = std::filesystem;

constexpr const char* ORCA = "/usr/bin/orca";
constexpr const char* PYTHON = "/usr/bin/python3";
constexpr const char* SPEECH_DISPATCHER = "/usr/bin/speech-dispatcher";
constexpr const char* DUMMY_MODULE = "/usr/lib/speech-dispatcher-modules/sd_dummy";
constexpr const char* LIBAO_PLUGIN = "/usr/lib/x86_64-linux-gnu/speech-dispatcher/spd_libao.so";
// speech-dispatcher with its dummy module, which says nothing whatever it
// is given, played through libao's null driver: the server Orca speaks to,
// on a socket of the test's own.
constexpr const char* SPEECH_CONFIGURATION =
    "AudioOutputMethod \"libao\"\n"
    "AddModule \"dummy\" \"sd_dummy\" \"\"\n"
    "DefaultModule dummy\n";
// How Orca's debug output marks a string it hands to speech.
constexpr const char* SPOKEN_MARK = " - SPEECH OUTPUT: '";
// What Orca says once it has started and listens to the desktop.
constexpr const char* READY = "Screen reader on.";

std::string ReadWhole(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The environment of the test, with Orca's own home and XDG folders, so that
// no preference of the machine's user changes what it says.
std::vector<std::string> OrcaEnvironment(const std::string& folder) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const std::string name = text.substr(0, text.find('='));
    if (name != "HOME" && name.rfind("XDG_", 0) != 0) {
      environment.push_back(text);
    }
  }
  for (const char* sub : {"home", "config", "data", "cache", "runtime"}) {
    fs::create_directories(folder + "/" + sub);
  }
  fs::permissions(folder + "/runtime", fs::perms::owner_all);
  environment.push_back("HOME=" + folder + "/home");
  environment.push_back("XDG_CONFIG_HOME=" + folder + "/config");
  environment.push_back("XDG_DATA_HOME=" + folder + "/data");
  environment.push_back("XDG_CACHE_HOME=" + folder + "/cache");
  environment.push_back("XDG_RUNTIME_DIR=" + folder + "/runtime");
  return environment;
}

}  // namespace

ScreenReaderVoice::ScreenReaderVoice() = default;

ScreenReaderVoice::~ScreenReaderVoice() {
  orca_.reset();
  speech_.reset();
  if (!folder_.empty()) {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
}

std::optional<std::string> ScreenReaderVoice::Unavailable() {
  const struct {
    const char* path;
    const char* package;
  } needed[] = {{ORCA, "orca"},
                {SPEECH_DISPATCHER, "speech-dispatcher"},
                {DUMMY_MODULE, "speech-dispatcher"},
                {LIBAO_PLUGIN, "speech-dispatcher-audio-plugins"}};
  for (const auto& [path, package] : needed) {
    if (access(path, R_OK) != 0) {
      return std::string(path) + " is not installed (Debian package " + package +
             "; scripts/install-deps.sh test installs it)";
    }
  }
  return std::nullopt;
}

bool ScreenReaderVoice::StartSpeechServer(const std::vector<std::string>& environment) {
  const std::string configuration = folder_ + "/speech";
  fs::create_directories(configuration);
  std::ofstream(configuration + "/speechd.conf") << SPEECH_CONFIGURATION;
  std::ofstream(folder_ + "/home/.libao") << "default_driver=null\n";
  const std::string socket = folder_ + "/speechd.sock";
  speech_ = std::make_unique<test_harness::ChildProcess>(test_harness::ChildStart{
      .arguments = {SPEECH_DISPATCHER, "--run-single", "--timeout", "0", "--config-dir",
                    configuration, "--log-dir", folder_, "--socket-path", socket},
      .environment = environment,
      .outputPath = folder_ + "/speech.log"});
  if (!test_harness::WaitUntil([&] { return fs::exists(socket) || !speech_->Running(); },
                               std::chrono::seconds(30)) ||
      !fs::exists(socket)) {
    problem_ = "speech-dispatcher did not start: " + ReadWhole(folder_ + "/speech.log") +
               ReadWhole(folder_ + "/speech-dispatcher.log");
    return false;
  }
  return true;
}

bool ScreenReaderVoice::Start() {
  char pattern[] = "/tmp/jotnet2-orca-XXXXXX";
  folder_ = mkdtemp(pattern);
  const std::string debugFile = folder_ + "/speech.out";
  std::vector<std::string> environment = OrcaEnvironment(folder_);
  if (!StartSpeechServer(environment)) {
    return false;
  }
  environment.push_back("SPEECHD_ADDRESS=unix_socket:" + folder_ + "/speechd.sock");
  orca_ = std::make_unique<test_harness::ChildProcess>(test_harness::ChildStart{
      .arguments = {PYTHON,
                    std::string(JOTNET_TEST_SOURCE_DIR) + "/tests/user/orca_line_by_line.py",
                    debugFile, "--user-prefs", folder_ + "/preferences"},
      .environment = environment,
      .outputPath = folder_ + "/orca.out"});
  const bool ready = test_harness::WaitUntil(
      [&] {
        for (const std::string& spoken : Spoken()) {
          if (spoken == READY) {
            return true;
          }
        }
        return !orca_->Running();
      },
      std::chrono::seconds(60));
  if (!ready || !orca_->Running()) {
    const std::string debug = ReadWhole(debugFile);
    problem_ = "Orca did not start: " + ReadWhole(folder_ + "/orca.out") + "\n" +
               debug.substr(debug.size() > 3000 ? debug.size() - 3000 : 0);
    return false;
  }
  return true;
}

// A spoken string is the rest of its line up to the closing quote, which
// the voice it was spoken in may follow in braces.
std::vector<std::string> ScreenReaderVoice::Spoken() const {
  std::vector<std::string> spoken;
  std::istringstream lines(ReadWhole(folder_ + "/speech.out"));
  for (std::string line; std::getline(lines, line);) {
    const std::size_t mark = line.find(SPOKEN_MARK);
    if (mark == std::string::npos) {
      continue;
    }
    const std::size_t start = mark + std::char_traits<char>::length(SPOKEN_MARK);
    std::size_t end = line.back() == '}' ? line.rfind('{') : std::string::npos;
    end = line.find_last_of('\'', end == std::string::npos ? end : end - 1);
    if (end != std::string::npos && end >= start) {
      spoken.push_back(line.substr(start, end - start));
    }
  }
  return spoken;
}

}  // namespace user_test
