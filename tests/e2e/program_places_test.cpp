// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Where the real program keeps its files and what it makes of planted ones
// and of ports it cannot listen on: its files live beside its executable
// however it was started, a link or FIFO planted in their place is never
// written through or waited on, and a port outside 1-65535 ends the start
// with a message instead of listening on the port it wraps to.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "tests/e2e/program_copy.h"

namespace {

namespace fs = std::filesystem;
using program_copy::ProgramCopy;
using program_copy::ReadWholeFile;
using test_harness::WaitUntil;

constexpr const char* VICTIM_TEXT = "someone else's file\n";

// A temporary folder removed with everything in it.
class Folder {
 public:
  Folder() {
    char pattern[] = "/tmp/jotnet2-places-XXXXXX";
    path_ = ::mkdtemp(pattern);
  }
  ~Folder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// How a program is started: what is executed (or, with an empty
// executable, the first word looked up through PATH, as a shell does), the
// first word it is given, the folder it starts in and its arguments.
struct Launch {
  fs::path executable;
  std::string firstWord;
  fs::path workFolder;
  std::string searchPath;
  std::vector<std::string> arguments;
  bool windowSystem = true;
};

// One started program, killed if it still runs at the end.
class StartedProgram {
 public:
  StartedProgram(const Launch& launch, const fs::path& scratch)
      : output_(scratch / "program.out"), child_(Start(launch, scratch, output_)) {}

  // True once the program listens on port; false when it ended first.
  bool WaitUntilListening(int port) {
    return WaitUntil([&] { return test_harness::ProcessListens(child_.Pid(), port); },
                     [&] { return child_.Exited() ? std::string("ended") : std::string(); })
        .held;
  }
  void Signal(int signal) const { child_.Signal(signal); }
  // The exit status (128 + signal for one that ended it), or -1.
  int WaitForExit() { return child_.WaitForExit(); }
  std::string Output() const { return ReadWholeFile(output_); }

 private:
  static test_harness::ChildStart Start(const Launch& launch, const fs::path& scratch,
                                        const fs::path& output) {
    std::vector<std::string> environment =
        test_harness::EnvironmentWithout({"XDG_CONFIG_HOME=", "XDG_DATA_HOME=", "QT_QPA_PLATFORM=",
                                          "DISPLAY=", "WAYLAND_DISPLAY=", "PATH="});
    environment.push_back("XDG_CONFIG_HOME=" + (scratch / "config").string());
    environment.push_back("XDG_DATA_HOME=" + (scratch / "data").string());
    environment.push_back(launch.windowSystem ? "QT_QPA_PLATFORM=offscreen"
                                              : "QT_QPA_PLATFORM=xcb");
    environment.push_back("PATH=" + launch.searchPath);
    std::vector<std::string> words{launch.firstWord};
    words.insert(words.end(), launch.arguments.begin(), launch.arguments.end());
    test_harness::ChildStart start{.arguments = words,
                                   .environment = environment,
                                   .workingDir = launch.workFolder.string(),
                                   .outputPath = output.string()};
    if (launch.executable.empty()) {
      // The first word is looked up through the program's PATH, as a shell
      // does.
      start.arguments.front() = "/usr/bin/env";
      start.arguments.insert(start.arguments.begin() + 1, launch.firstWord);
    } else {
      start.arguments.front() = launch.executable.string();
    }
    return start;
  }

  fs::path output_;
  test_harness::ChildProcess child_;
};

// A program folder somewhere under a scratch folder, and a working folder
// beside it that holds a profile of its own (naming another port, so that
// reading it would be seen) and a note log planted as a link to a victim.
class Places {
 public:
  explicit Places(const fs::path& programFolder) : programFolder_(scratch_.Path() / programFolder) {
    fs::create_directories(programFolder_);
    fs::create_directories(Work());
    fs::create_directories(scratch_.Path() / "config");
    program_copy::PlaceProgram(program_copy::BuildDir() / "jotnet2", Program());
    const std::string section = "Jotnet/2_" + std::to_string(Port());
    WriteText(programFolder_ / "Jotnet2.INI", "[" + section + "]\n  MyName=Eve\n\n");
    WriteText(Work() / "Jotnet2.INI", "[" + section +
                                          "]\n  Socket=" + std::to_string(otherPort_.Number()) +
                                          "\n  MyName=Mallory\n\n");
    WriteText(Victim(), VICTIM_TEXT);
    fs::create_symlink(Victim(), Work() / "JOTNET2.LOG");
  }

  int Port() const { return port_.Number(); }
  fs::path Scratch() const { return scratch_.Path(); }
  fs::path Work() const { return scratch_.Path() / "work"; }
  fs::path Victim() const { return scratch_.Path() / "victim"; }
  fs::path Program() const { return programFolder_ / "jotnet2"; }
  const fs::path& ProgramFolder() const { return programFolder_; }

  // The names in the working folder, sorted.
  std::vector<std::string> WorkNames() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Work())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  Folder scratch_;
  ReservedPort port_;
  ReservedPort otherPort_;
  fs::path programFolder_;
};

struct StartCase {
  const char* name;
  fs::path programFolder;  // Under the scratch folder.
  // The launch for the places, with the port as its one argument.
  Launch (*launch)(const Places& places);
};

std::string DeepFolder() {
  std::string folder;
  for (const char letter : {'a', 'b', 'c'}) {
    folder += std::string(100, letter) + "/";
  }
  return folder + "bin";
}

const StartCase START_CASES[] = {
    {"by name through PATH", "bin",
     [](const Places& places) {
       return Launch{
           {}, "jotnet2", places.Work(), places.ProgramFolder().string() + ":/usr/bin:/bin", {}};
     }},
    {"by a relative path", "bin",
     [](const Places& places) {
       return Launch{"../bin/jotnet2", "../bin/jotnet2", places.Work(), "/usr/bin:/bin", {}};
     }},
    {"through a symbolic link in the working folder", "bin",
     [](const Places& places) {
       fs::create_symlink(places.Program(), places.Work() / "jotnet2");
       return Launch{"./jotnet2", "./jotnet2", places.Work(), "/usr/bin:/bin", {}};
     }},
    {"from a folder path of more than 255 characters", DeepFolder(),
     [](const Places& places) {
       return Launch{
           places.Program(), places.Program().string(), places.Work(), "/usr/bin:/bin", {}};
     }},
};

// However it is started, the program reads the profile beside its
// executable and logs there; the working folder's profile and the link
// planted in it play no part.
TEST(ProgramPlaces, TheFilesLiveBesideTheExecutableHoweverItIsStarted) {
  for (const StartCase& test : START_CASES) {
    SCOPED_TRACE(test.name);
    Places places(test.programFolder);
    const std::vector<std::string> workBefore = places.WorkNames();
    Launch launch = test.launch(places);
    launch.arguments = {std::to_string(places.Port())};
    StartedProgram program(launch, places.Scratch());
    ASSERT_TRUE(program.WaitUntilListening(places.Port()))
        << "status " << program.WaitForExit() << ": " << program.Output();

    EXPECT_EQ(program_copy::SendNote(places.Port(), "0003Bob0005Hello"), "OK\r\n");
    const fs::path noteLog = places.ProgramFolder() / "JOTNET2.LOG";
    EXPECT_TRUE(WaitUntil([&] {
      return ReadWholeFile(noteLog).find("Hello\r\n=") != std::string::npos;
    })) << program.Output();
    program.Signal(SIGTERM);
    EXPECT_EQ(program.WaitForExit(), 0) << program.Output();

    EXPECT_EQ(ReadWholeFile(places.Victim()), VICTIM_TEXT);
    std::vector<std::string> workAfter = places.WorkNames();
    workAfter.erase(std::remove(workAfter.begin(), workAfter.end(), "jotnet2"), workAfter.end());
    EXPECT_EQ(workAfter, workBefore);
    EXPECT_FALSE(fs::exists(places.Scratch() / "data" / "Jotnet2"));
  }
}

struct PortCase {
  const char* name;
  const char* argument;  // nullptr: the copy's own port.
  const char* socket;    // nullptr: no Socket setting.
  const char* shown;     // The port the message names.
  int wrapped;           // Where a 16-bit cut would have listened.
};

const PortCase PORT_CASES[] = {
    {"argument 99999", "99999", nullptr, "99999", 34463},
    {"Socket 70000", nullptr, "70000", "70000", 4464},
    {"Socket -1", nullptr, "-1", "-1", 65535},
};

// Started from a terminal, the program says why and ends with status 1;
// nothing listens, least of all on the port the number wraps to.
TEST(ProgramPlaces, APortOutOfRangeEndsTheStartWithAMessage) {
  for (const PortCase& test : PORT_CASES) {
    SCOPED_TRACE(test.name);
    program_copy::ProfileSettings settings{{"MyName", "Eve"}};
    if (test.socket != nullptr) {
      settings.emplace_back("Socket", test.socket);
    }
    ProgramCopy copy(settings);
    const std::string argument =
        test.argument != nullptr ? test.argument : std::to_string(copy.Port());
    Launch launch{copy.Dir() / "jotnet2",
                  (copy.Dir() / "jotnet2").string(),
                  copy.Dir(),
                  "/usr/bin:/bin",
                  {argument},
                  false};
    StartedProgram program(launch, copy.Dir());
    EXPECT_EQ(program.WaitForExit(), 1);
    const std::string output = program.Output();
    EXPECT_NE(output.find("cannot listen on port \"" + std::string(test.shown) + "\""),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("from 1 to 65535"), std::string::npos) << output;
    EXPECT_FALSE(ProgramCopy::Listening(test.wrapped));
    EXPECT_FALSE(ProgramCopy::Listening(copy.Port()));
  }
}

// On a desktop the same message waits in a box; nothing listens meanwhile,
// and a signal still ends the program.
TEST(ProgramPlaces, APortOutOfRangeOnADesktopShowsTheMessageAndEndsOnASignal) {
  ProgramCopy copy(program_copy::ProfileSettings{{"MyName", "Eve"}});
  Launch launch{copy.Dir() / "jotnet2",
                (copy.Dir() / "jotnet2").string(),
                copy.Dir(),
                "/usr/bin:/bin",
                {"99999"},
                true};
  StartedProgram program(launch, copy.Dir());
  ASSERT_TRUE(WaitUntil([&] {
    return program.Output().find("cannot listen on port \"99999\"") != std::string::npos;
  })) << program.Output();
  EXPECT_FALSE(ProgramCopy::Listening(34463));
  program.Signal(SIGTERM);
  EXPECT_EQ(program.WaitForExit(), 128 + SIGTERM);
}

// A FIFO in place of the profile: the program starts on the defaults at
// once, serves notes, and ends on a signal.
TEST(ProgramPlaces, AProfileFifoNeitherBlocksTheStartNorTheEnd) {
  ProgramCopy copy(program_copy::ProfileSettings{});
  const fs::path profile = copy.Dir() / "Jotnet2.INI";
  ASSERT_EQ(::mkfifo(profile.c_str(), 0600), 0);
  ASSERT_TRUE(copy.Start()) << copy.Output();
  EXPECT_EQ(program_copy::SendNote(copy.Port(), "0003Bob0002Hi"), "OK\r\n");
  ASSERT_TRUE(WaitUntil([&] { return copy.NoteLog().find("Hi\r\n=") != std::string::npos; }));
  copy.Signal(SIGTERM);
  EXPECT_EQ(copy.WaitForExit(), 0) << copy.Output();
  struct stat status {};
  ASSERT_EQ(::lstat(profile.c_str(), &status), 0);
  EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

// A peer's note never reaches a file that a link beside the program points
// at, nor creates a missing one.
TEST(ProgramPlaces, APlantedNoteLogLinkIsNeverWrittenThrough) {
  for (const bool targetExists : {true, false}) {
    SCOPED_TRACE(targetExists ? "a link to a file" : "a link to a missing file");
    Folder outside;
    const fs::path victim = outside.Path() / "victim";
    if (targetExists) {
      WriteText(victim, VICTIM_TEXT);
    }
    ProgramCopy copy(program_copy::ProfileSettings{{"MyName", "Eve"}, {"DebugLog", "Yes"}});
    fs::create_symlink(victim, copy.Dir() / "JOTNET2.LOG");
    ASSERT_TRUE(copy.Start()) << copy.Output();
    EXPECT_EQ(program_copy::SendNote(copy.Port(), "0007Mallory0005Hello"), "OK\r\n");
    ASSERT_TRUE(WaitUntil([&] {
      return copy.DebugLog().find("Error Opening JotnetLog") != std::string::npos;
    })) << copy.DebugLog();
    EXPECT_NE(copy.DebugLog().find("JOTNET2.LOG: a symbolic link"), std::string::npos);
    copy.Signal(SIGTERM);
    EXPECT_EQ(copy.WaitForExit(), 0);
    if (targetExists) {
      EXPECT_EQ(ReadWholeFile(victim), VICTIM_TEXT);
    } else {
      EXPECT_FALSE(fs::exists(victim));
    }
  }
}

// The program's folder on a small disk of its own that fills up while
// notes arrive: every note is still answered, the entries that do not fit
// are left out whole, and once there is room again the log reads back
// entry by entry with nothing half written in between.
TEST(ProgramPlaces, AFullDiskLeavesNoHalfEntryInTheNoteLog) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "mounting a small tmpfs needs root; the settings tests cover the failed "
                    "write with a file size limit";
  }
  Folder scratch;
  const fs::path disk = scratch.Path() / "disk";
  fs::create_directories(disk);
  fs::create_directories(scratch.Path() / "config");
  const fs::path built = program_copy::BuildDir() / "jotnet2";
  const std::string options =
      "size=" +
      std::to_string(fs::file_size(built) + fs::file_size(built.parent_path() / "jotnet2-main") +
                     (1 << 20)) +
      ",mode=0700";
  if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, options.c_str()) != 0) {
    GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
  }
  struct Unmount {
    fs::path path;
    ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
  } unmount{disk};
  program_copy::PlaceProgram(built, disk / "jotnet2");
  const ReservedPort reserved;
  const int port = reserved.Number();
  WriteText(disk / "Jotnet2.INI",
            "[Jotnet/2_" + std::to_string(port) + "]\n  MyName=Eve\n  DebugLog=Yes\n\n");
  Launch launch{disk / "jotnet2",
                (disk / "jotnet2").string(),
                scratch.Path(),
                "/usr/bin:/bin",
                {std::to_string(port)}};
  StartedProgram program(launch, scratch.Path());
  ASSERT_TRUE(program.WaitUntilListening(port)) << program.Output();
  const auto logged = [&](const std::string& text) {
    return WaitUntil([&] {
      return ReadWholeFile(disk / "JOTNET2.LOG").find(text + "\r\n=") != std::string::npos;
    });
  };
  // Long enough that the room left in the log's last page is less than any
  // of the big entries below needs.
  const std::string first = std::string(3000, 'p') + "first";
  EXPECT_EQ(program_copy::SendNote(port, program_copy::NoteMessage("Bob", first)), "OK\r\n");
  ASSERT_TRUE(logged("first"));

  // Room kept for the debug log, whose lines tell when the program has
  // tried the entries that cannot fit.
  const fs::path debugLog = disk / "JOTNET2.DBG";
  const int reserve = ::open(debugLog.c_str(), O_WRONLY);
  ASSERT_GE(reserve, 0);
  ASSERT_EQ(::fallocate(reserve, FALLOC_FL_KEEP_SIZE, 0, 1 << 18), 0) << std::strerror(errno);
  ::close(reserve);
  {
    std::ofstream filler(disk / "filler", std::ios::binary);
    const std::string block(4096, 'f');
    while (filler.write(block.data(), block.size()) && filler.flush()) {
    }
  }
  const std::string big(3000, 'n');
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(program_copy::SendNote(port, program_copy::NoteMessage("Bob", big)), "OK\r\n");
  }
  ASSERT_TRUE(WaitUntil([&] {
    return program_copy::CountOccurrences(ReadWholeFile(debugLog), "Logging Jotnet ----") >= 4;
  })) << ReadWholeFile(debugLog);
  EXPECT_EQ(program_copy::CountOccurrences(ReadWholeFile(debugLog), "Error Writing JotnetLog"), 1);
  fs::remove(disk / "filler");
  EXPECT_EQ(program_copy::SendNote(port, program_copy::NoteMessage("Bob", "last")), "OK\r\n");
  ASSERT_TRUE(logged("last"));

  // The notes answered while the disk was full waited for room and went
  // into the log in the order they came, ahead of the last one.
  const std::string log = ReadWholeFile(disk / "JOTNET2.LOG");
  const auto entries = program_copy::NoteLogEntries(log);
  ASSERT_EQ(entries.size(), 5u) << log.substr(0, 400);
  std::size_t framed = 0;
  for (const auto& entry : entries) {
    framed += 2 * 45 + entry.stamp.size() + entry.text.size();
  }
  EXPECT_EQ(framed, log.size()) << "bytes outside the entries";
  EXPECT_NE(entries[0].text.find("first"), std::string::npos);
  for (int waited = 1; waited <= 3; ++waited) {
    EXPECT_NE(entries[waited].text.find(big), std::string::npos) << waited;
    EXPECT_NE(entries[waited].text.find("Note # " + std::to_string(waited + 1) + " @ "),
              std::string::npos)
        << waited;
  }
  EXPECT_NE(entries[4].text.find("last"), std::string::npos);
  program.Signal(SIGTERM);
  EXPECT_EQ(program.WaitForExit(), 0) << program.Output();
}

}  // namespace
