// Working out the program directory, port text and settings section.
#include "settings/startup_values.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

struct PortCase {
  const char* name;
  const char* argument;  // nullptr: no argument.
  const char* profile;   // nullptr: no profile file.
  const char* mainSection;
  const char* portText;
};

const PortCase PORT_CASES[] = {
    {"no argument, no Socket", nullptr, nullptr, "Jotnet/2", "6711"},
    {"no argument, Socket 6712", nullptr, "[Jotnet/2]\n  Socket=6712\n\n", "Jotnet/2_6712", "6711"},
    {"argument 6711 wins over Socket", "6711", "[Jotnet/2]\n  Socket=6712\n\n", "Jotnet/2", "6711"},
    {"argument 6712", "6712", "[Jotnet/2]\n  Socket=6799\n\n", "Jotnet/2_6712", "6712"},
    {"argument without a leading digit, no Socket", "abc", nullptr, "Jotnet/2", "6711"},
    {"argument without a leading digit, Socket read", "abc", "[Jotnet/2]\n  Socket=6712\n\n",
     "Jotnet/2_6712", "6711"},
    {"argument 07 is text", "07", nullptr, "Jotnet/2_07", "07"},
    {"Socket only in the port's own section", nullptr, "[Jotnet/2_6712]\n  Socket=6712\n\n",
     "Jotnet/2", "6711"},
    {"an 11-character argument is taken", "12345678901", nullptr, "Jotnet/2_12345678901",
     "12345678901"},
    {"a 12-character argument is refused, not cut", "123456789012", "[Jotnet/2]\n  Socket=6712\n\n",
     "Jotnet/2_6712", "6711"},
};

TEST(PrepareStartup, PortAndSectionComeOutAsTheTableSays) {
  for (const PortCase& test : PORT_CASES) {
    SCOPED_TRACE(test.name);
    TempDir dir;
    if (test.profile != nullptr) {
      dir.WriteFile("Jotnet2.INI", test.profile);
    }
    const std::string program = dir.Path() + "jotnet2";
    const char* argv[] = {program.c_str(), test.argument, nullptr};
    const StartupValues values =
        PrepareStartup(program.c_str(), test.argument == nullptr ? 1 : 2, argv);
    EXPECT_EQ(values.mainSection, test.mainSection);
    EXPECT_EQ(values.portText, test.portText);
    EXPECT_EQ(values.programDir, dir.Path());
    EXPECT_EQ(values.profilePath, dir.Path() + "Jotnet2.INI");
  }
}

TEST(PrepareStartup, ASocketValueTooLongForThePortTextIsRefused) {
  for (const std::size_t length : {127, 128}) {
    TempDir dir;
    const std::string port(length, '7');
    dir.WriteFile("Jotnet2.INI", "[Jotnet/2]\n  Socket=" + port + "\n\n");
    const std::string program = dir.Path() + "jotnet2";
    const char* argv[] = {program.c_str(), nullptr};
    EXPECT_EQ(PrepareStartup(program.c_str(), 1, argv).mainSection,
              length <= 127 ? "Jotnet/2_" + port : std::string("Jotnet/2"));
  }
}

// Started by name, as through PATH: the first word says nothing of where the
// program lives, and the profile in the current folder is not the one used.
TEST(PrepareStartup, TheFilesLiveBesideTheRunningExecutableHoweverItWasStarted) {
  TempDir dir;
  dir.WriteFile("Jotnet2.INI", "[Jotnet/2]\n  Socket=6712\n\n");
  const std::string saved = std::filesystem::current_path().string();
  std::filesystem::current_path(dir.Path());
  const char* argv[] = {"jotnet2", nullptr};
  const StartupValues values = PrepareStartup(1, argv);
  std::filesystem::current_path(saved);
  const std::string beside =
      std::filesystem::path(RunningProgramPath()).parent_path().string() + "/";
  EXPECT_EQ(values.programDir, beside);
  EXPECT_EQ(values.profilePath, beside + "Jotnet2.INI");
  EXPECT_EQ(values.mainSection, "Jotnet/2") << "the current folder's profile was read";
}

TEST(RunningProgramPath, NamesThisProgramsExecutable) {
  const std::string path = RunningProgramPath();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path[0], '/');
  EXPECT_TRUE(std::filesystem::equivalent(path, "/proc/self/exe"));
}

bool AlwaysWritable(const std::string&) {
  return true;
}
bool NeverWritable(const std::string&) {
  return false;
}

TEST(ChooseProgramDir, EndsAtTheLastSeparatorWhateverTheLength) {
  EXPECT_EQ(ChooseProgramDir("/opt/jotnet/jotnet2", AlwaysWritable), "/opt/jotnet/");
  EXPECT_EQ(ChooseProgramDir("/jotnet2", AlwaysWritable), "/");
  // Far beyond the 255 characters a profile path once had to fit in.
  std::string deep = "/";
  for (int level = 0; level < 8; ++level) {
    deep += std::string(100, static_cast<char>('a' + level)) + "/";
  }
  EXPECT_EQ(ChooseProgramDir((deep + "jotnet2").c_str(), AlwaysWritable), deep);
}

// Puts environment variables back as they were.
class SavedEnvironment {
 public:
  explicit SavedEnvironment(const char* name) : name_(name) {
    const char* value = std::getenv(name);
    if (value != nullptr) {
      saved_ = value;
    }
  }
  ~SavedEnvironment() {
    if (saved_) {
      setenv(name_, saved_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

class UserDataFolderTest : public testing::Test {
 protected:
  SavedEnvironment dataHome_{"XDG_DATA_HOME"};
  SavedEnvironment home_{"HOME"};
  TempDir dir_;
};

TEST_F(UserDataFolderTest, AnUnwritableDirectoryGivesWayToTheDataFolder) {
  setenv("XDG_DATA_HOME", (dir_.Path() + "data").c_str(), 1);
  const std::string expected = dir_.Path() + "data/Jotnet2/";
  EXPECT_EQ(ChooseProgramDir("/usr/bin/jotnet2", NeverWritable), expected);
  struct stat status {};
  ASSERT_EQ(stat(expected.c_str(), &status), 0);
  EXPECT_TRUE(S_ISDIR(status.st_mode));
  EXPECT_EQ(status.st_mode & 0777, 0700u);
  EXPECT_EQ(ChooseProgramDir("/usr/bin/jotnet2", AlwaysWritable), "/usr/bin/");
}

// An installed program, its help library in ../share/jotnet2/, keeps its
// files in the data folder even where its folder can be written (by root);
// a program with the library beside it keeps them beside itself.
TEST_F(UserDataFolderTest, AnInstalledProgramKeepsItsFilesInTheDataFolder) {
  setenv("XDG_DATA_HOME", (dir_.Path() + "data").c_str(), 1);
  const std::string prefix = dir_.Path() + "usr/";
  std::filesystem::create_directories(prefix + "bin");
  std::filesystem::create_directories(prefix + "share/jotnet2");
  std::ofstream(prefix + "share/jotnet2/jotnet2.hlp") << "library";
  const std::string program = prefix + "bin/jotnet2";
  EXPECT_EQ(PrepareStartup(program.c_str(), 1, nullptr).programDir, dir_.Path() + "data/Jotnet2/");
  std::ofstream(prefix + "bin/jotnet2.hlp") << "library";
  EXPECT_EQ(PrepareStartup(program.c_str(), 1, nullptr).programDir, prefix + "bin/");
}

// Without an absolute path to the executable (the system did not say), the
// files go to the data folder, never to the folder the program was started
// from.
TEST_F(UserDataFolderTest, WithoutAnAbsolutePathTheDataFolderIsUsed) {
  setenv("XDG_DATA_HOME", (dir_.Path() + "data").c_str(), 1);
  const std::string expected = dir_.Path() + "data/Jotnet2/";
  for (const char* path :
       {static_cast<const char*>(nullptr), "", "jotnet2", "./jotnet2", "bin/jotnet2"}) {
    SCOPED_TRACE(path == nullptr ? "null" : path);
    EXPECT_EQ(ChooseProgramDir(path, AlwaysWritable), expected);
  }
}

TEST_F(UserDataFolderTest, WithoutAnAbsoluteDataHomeTheHomeFolderIsUsed) {
  setenv("HOME", dir_.Path().c_str(), 1);
  for (const char* dataHome : {static_cast<const char*>(nullptr), "relative/data"}) {
    if (dataHome == nullptr) {
      unsetenv("XDG_DATA_HOME");
    } else {
      setenv("XDG_DATA_HOME", dataHome, 1);
    }
    EXPECT_EQ(UserDataProgramDir(), dir_.Path() + ".local/share/Jotnet2/");
  }
}

TEST_F(UserDataFolderTest, AFolderThatCannotBeMadeKeepsTheProgramDirectory) {
  dir_.WriteFile("data", "a file where the folder should go");
  setenv("XDG_DATA_HOME", (dir_.Path() + "data").c_str(), 1);
  EXPECT_EQ(UserDataProgramDir(), "");
  EXPECT_EQ(ChooseProgramDir("/usr/bin/jotnet2", NeverWritable), "/usr/bin/");
  EXPECT_EQ(ChooseProgramDir("jotnet2", AlwaysWritable), "");
}

struct ListenPortCase {
  const char* name;
  const char* argument;  // nullptr: no argument.
  const char* profile;   // nullptr: no profile file.
  bool refused;
};

// The port checked is the one the main window will listen on: "Socket" of
// the copy's own section, else the port text.
const ListenPortCase LISTEN_PORT_CASES[] = {
    {"the default", nullptr, nullptr, false},
    {"lowest", "1", nullptr, false},
    {"highest", "65535", nullptr, false},
    {"07 is port 7", "07", nullptr, false},
    {"0", "0", nullptr, true},
    {"one above the highest", "65536", nullptr, true},
    {"99999 would wrap to 34463", "99999", nullptr, true},
    {"beyond int", "12345678901", nullptr, true},
    {"Socket of the own section wins", "99999", "[Jotnet/2_99999]\n  Socket=6712\n\n", false},
    {"Socket 70000 in the main section", "6711", "[Jotnet/2]\n  Socket=70000\n\n", true},
    {"Socket -1", "6712", "[Jotnet/2_6712]\n  Socket=-1\n\n", true},
    {"Socket without digits", "6712", "[Jotnet/2_6712]\n  Socket=abc\n\n", true},
    // The main section's Socket only names the section; that section holds
    // no Socket, so the copy listens on 6711.
    {"Socket 70000 choosing the section", nullptr, "[Jotnet/2]\n  Socket=70000\n\n", false},
};

TEST(ListenPortRefusal, RefusesEveryPortOutsideOneTo65535) {
  for (const ListenPortCase& test : LISTEN_PORT_CASES) {
    SCOPED_TRACE(test.name);
    TempDir dir;
    if (test.profile != nullptr) {
      dir.WriteFile("Jotnet2.INI", test.profile);
    }
    const std::string program = dir.Path() + "jotnet2";
    const char* argv[] = {program.c_str(), test.argument, nullptr};
    SetStartupValues(PrepareStartup(program.c_str(), test.argument == nullptr ? 1 : 2, argv));
    EXPECT_EQ(!ListenPortRefusal().empty(), test.refused) << ListenPortRefusal();
  }
}

TEST(ListenPortRefusal, SaysWhereThePortCameFrom) {
  TempDir dir;
  const std::string program = dir.Path() + "jotnet2";
  const char* argv[] = {program.c_str(), "99999", nullptr};
  SetStartupValues(PrepareStartup(program.c_str(), 2, argv));
  EXPECT_EQ(ListenPortRefusal(),
            "Jotnet/2 cannot listen on port \"99999\" given on its command line: a port is a "
            "number from 1 to 65535.");

  dir.WriteFile("Jotnet2.INI", "[Jotnet/2_99999]\n  Socket=70000\n\n");
  EXPECT_EQ(ListenPortRefusal(),
            "Jotnet/2 cannot listen on port \"70000\": the Socket setting in "
            "[Jotnet/2_99999] of " +
                dir.Path() + "Jotnet2.INI must be a port from 1 to 65535.");
}

}  // namespace
