// Working out the program directory, port text and settings section.
#include "settings/startup_values.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "settings/name_store.h"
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

TEST(ChooseFilePlaces, AProgramKeepingItsFilesBesideItselfKeepsThemAllThere) {
  const auto beside = [](const char* path) {
    const FilePlaces places = ChooseFilePlaces(path, AlwaysWritable);
    EXPECT_EQ(places.profileDir, places.logDir);
    EXPECT_TRUE(places.movedFiles.empty());
    return places.profileDir;
  };
  EXPECT_EQ(beside("/opt/jotnet/jotnet2"), "/opt/jotnet/");
  EXPECT_EQ(beside("/jotnet2"), "/");
  // Far beyond the 255 characters a profile path once had to fit in.
  std::string deep = "/";
  for (int level = 0; level < 8; ++level) {
    deep += std::string(100, static_cast<char>('a' + level)) + "/";
  }
  EXPECT_EQ(beside((deep + "jotnet2").c_str()), deep);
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

// The user's folders of the XDG base directories, all in a temporary folder.
class UserFoldersTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", (dir_.Path() + "config").c_str(), 1);
    setenv("XDG_STATE_HOME", (dir_.Path() + "state").c_str(), 1);
    setenv("XDG_DATA_HOME", (dir_.Path() + "data").c_str(), 1);
    setenv("HOME", (dir_.Path() + "home").c_str(), 1);
  }
  std::string ConfigFolder() const { return dir_.Path() + "config/jotnet2/"; }
  std::string StateFolder() const { return dir_.Path() + "state/jotnet2/"; }
  std::string OldFolder() const { return dir_.Path() + "data/Jotnet2/"; }

  // A program installed under a prefix of the temporary folder: the help
  // library in the install's shared files.
  std::string InstalledProgram() const {
    const std::string folder = dir_.Path() + "usr/bin/";
    const std::filesystem::path library =
        std::filesystem::path(folder + JOTNET_HELP_FROM_BINDIR).lexically_normal();
    std::filesystem::create_directories(library.parent_path());
    std::ofstream(library) << "library";
    return folder + "jotnet2";
  }

  // An earlier copy's files in the old data folder.
  void PlantOldFiles() const {
    std::filesystem::create_directories(OldFolder());
    std::ofstream(OldFolder() + "Jotnet2.INI")
        << "[Jotnet/2]\n  Socket=6712\n\n[Jotnet/2_Names]\n  Name0001=Bob\n  Host0001=bob.example\n"
           "  NameCount=1\n\n";
    std::ofstream(OldFolder() + "JOTNET2.LOG") << "a note\n";
    std::ofstream(OldFolder() + "JOTNET2.DBG") << "a debug line\n";
    std::ofstream(OldFolder() + "Jotnet2.POS") << "[Jotnet%2F2]\nWINDOW_POS=@ByteArray()\n";
  }

  SavedEnvironment configHome_{"XDG_CONFIG_HOME"};
  SavedEnvironment stateHome_{"XDG_STATE_HOME"};
  SavedEnvironment dataHome_{"XDG_DATA_HOME"};
  SavedEnvironment home_{"HOME"};
  TempDir dir_;
};

void ExpectPrivateFolder(const std::string& path) {
  struct stat status {};
  ASSERT_EQ(stat(path.c_str(), &status), 0) << path;
  EXPECT_TRUE(S_ISDIR(status.st_mode)) << path;
  EXPECT_EQ(status.st_mode & 0777, 0700u) << path;
}

TEST_F(UserFoldersTest, AnUnwritableFolderGivesWayToTheConfigurationAndStateFolders) {
  const FilePlaces places = ChooseFilePlaces("/usr/bin/jotnet2", NeverWritable);
  EXPECT_EQ(places.profileDir, ConfigFolder());
  EXPECT_EQ(places.logDir, StateFolder());
  ExpectPrivateFolder(ConfigFolder());
  ExpectPrivateFolder(StateFolder());
  EXPECT_FALSE(std::filesystem::exists(OldFolder())) << "the old folder is not made";
}

// An installed program, its help library in the install's shared files,
// keeps its files in the user's folders even where its folder can be
// written (by root), whether it is a command or the program proper; a
// program with the library beside it keeps them beside itself.
TEST_F(UserFoldersTest, AnInstalledProgramKeepsItsFilesInTheUsersFolders) {
  const std::string prefix = dir_.Path() + "usr/";
  const std::pair<std::string, const char*> programs[] = {
      {prefix + "bin/", JOTNET_HELP_FROM_BINDIR},
      {prefix + "libexec/jotnet2/", JOTNET_HELP_FROM_LIBEXECDIR}};
  for (const auto& [folder, help] : programs) {
    SCOPED_TRACE(folder);
    const std::filesystem::path library = std::filesystem::path(folder + help).lexically_normal();
    std::filesystem::create_directories(folder);
    std::filesystem::create_directories(library.parent_path());
    std::ofstream(library) << "library";
    const std::string program = folder + "jotnet2";
    StartupValues values = PrepareStartup(program.c_str(), 1, nullptr);
    EXPECT_EQ(values.programDir, StateFolder());
    EXPECT_EQ(values.profilePath, ConfigFolder() + "Jotnet2.INI");
    std::ofstream(folder + "jotnet2.hlp") << "library";
    values = PrepareStartup(program.c_str(), 1, nullptr);
    EXPECT_EQ(values.programDir, folder);
    EXPECT_EQ(values.profilePath, folder + "Jotnet2.INI");
  }
}

// Without an absolute path to the executable (the system did not say), the
// files go to the user's folders, never to the folder the program was
// started from.
TEST_F(UserFoldersTest, WithoutAnAbsolutePathTheUsersFoldersAreUsed) {
  for (const char* path :
       {static_cast<const char*>(nullptr), "", "jotnet2", "./jotnet2", "bin/jotnet2"}) {
    SCOPED_TRACE(path == nullptr ? "null" : path);
    const FilePlaces places = ChooseFilePlaces(path, AlwaysWritable);
    EXPECT_EQ(places.profileDir, ConfigFolder());
    EXPECT_EQ(places.logDir, StateFolder());
  }
}

TEST_F(UserFoldersTest, WithoutAnAbsoluteVariableTheHomeFolderIsUsed) {
  struct Case {
    UserFolderKind kind;
    const char* variable;
    const char* underHome;
  };
  const Case cases[] = {
      {UserFolderKind::Config, "XDG_CONFIG_HOME", ".config/jotnet2/"},
      {UserFolderKind::State, "XDG_STATE_HOME", ".local/state/jotnet2/"},
      {UserFolderKind::OldData, "XDG_DATA_HOME", ".local/share/Jotnet2/"},
  };
  for (const Case& test : cases) {
    for (const char* value : {static_cast<const char*>(nullptr), "relative/folder"}) {
      SCOPED_TRACE(std::string(test.variable) + "=" + (value == nullptr ? "(unset)" : value));
      if (value == nullptr) {
        unsetenv(test.variable);
      } else {
        setenv(test.variable, value, 1);
      }
      EXPECT_EQ(UserFolder(test.kind, true), dir_.Path() + "home/" + test.underHome);
    }
  }
  unsetenv("HOME");
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(UserFolder(UserFolderKind::Config, true), "");
}

TEST_F(UserFoldersTest, AFolderThatCannotBeMadeKeepsTheProgramsFolder) {
  dir_.WriteFile("config", "a file where the folder should go");
  EXPECT_EQ(UserFolder(UserFolderKind::Config, true), "");
  FilePlaces places = ChooseFilePlaces("/usr/bin/jotnet2", NeverWritable);
  EXPECT_EQ(places.profileDir, "/usr/bin/");
  EXPECT_EQ(places.logDir, StateFolder()) << "the state folder is had all the same";
  places = ChooseFilePlaces("jotnet2", AlwaysWritable);
  EXPECT_EQ(places.profileDir, "");

  // An earlier copy's profile stays where it is rather than going to the
  // current folder or the program's.
  PlantOldFiles();
  places = ChooseFilePlaces("jotnet2", AlwaysWritable);
  ASSERT_EQ(places.movedFiles.size(), 2u) << "the logs go to the state folder";
  EXPECT_TRUE(std::filesystem::exists(OldFolder() + "Jotnet2.INI"));
  EXPECT_TRUE(std::filesystem::exists(OldFolder() + "Jotnet2.POS")) << "it stays with the profile";
  EXPECT_FALSE(std::filesystem::exists("Jotnet2.INI"));
}

// An installed copy that finds an earlier copy's files in the old data
// folder moves them, reads its settings and its address book from their
// new place, and says what it moved; the next start moves nothing.
TEST_F(UserFoldersTest, AnEarlierCopysFilesAreMovedOnceAndTheBookIsRead) {
  PlantOldFiles();
  const std::string program = InstalledProgram();
  StartupValues values = PrepareStartup(program.c_str(), 1, nullptr);
  EXPECT_EQ(values.mainSection, "Jotnet/2_6712") << "the moved profile is the one read";
  ASSERT_EQ(values.movedFiles.size(), 4u);
  EXPECT_EQ(values.movedFiles[0],
            "Moved " + OldFolder() + "Jotnet2.INI to " + ConfigFolder() + "Jotnet2.INI");
  EXPECT_EQ(values.movedFiles[1],
            "Moved " + OldFolder() + "Jotnet2.POS to " + ConfigFolder() + "Jotnet2.POS");
  EXPECT_EQ(dir_.ReadFile("config/jotnet2/Jotnet2.POS"), "[Jotnet%2F2]\nWINDOW_POS=@ByteArray()\n");
  EXPECT_EQ(dir_.ReadFile("state/jotnet2/JOTNET2.LOG"), "a note\n");
  EXPECT_EQ(dir_.ReadFile("state/jotnet2/JOTNET2.DBG"), "a debug line\n");
  EXPECT_FALSE(std::filesystem::exists(OldFolder())) << "the emptied old folder is gone";

  SetStartupValues(values);
  const std::vector<StoredName> book = ReadStoredNames(false);
  ASSERT_EQ(book.size(), 1u);
  EXPECT_EQ(book[0].host, "bob.example");

  values = PrepareStartup(program.c_str(), 1, nullptr);
  EXPECT_TRUE(values.movedFiles.empty());
  EXPECT_EQ(values.mainSection, "Jotnet/2_6712");
}

// Nothing is overwritten or followed: a file already in the new place
// stays, and so does the old one beside other files; a link is not moved.
TEST_F(UserFoldersTest, AMoveOverwritesNothingAndMovesOnlyRegularFiles) {
  PlantOldFiles();
  std::filesystem::create_directories(ConfigFolder());
  std::ofstream(ConfigFolder() + "Jotnet2.INI") << "the newer profile";
  std::ofstream(ConfigFolder() + "Jotnet2.POS") << "the newer positions";
  std::filesystem::remove(OldFolder() + "JOTNET2.DBG");
  std::filesystem::create_symlink(dir_.Path() + "elsewhere", OldFolder() + "JOTNET2.DBG");
  std::filesystem::create_directories(StateFolder());

  const std::vector<std::string> moved =
      MoveOldUserFiles(OldFolder(), ConfigFolder(), StateFolder());
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_NE(moved[0].find("JOTNET2.LOG"), std::string::npos);
  EXPECT_EQ(dir_.ReadFile("config/jotnet2/Jotnet2.INI"), "the newer profile");
  EXPECT_EQ(dir_.ReadFile("config/jotnet2/Jotnet2.POS"), "the newer positions");
  EXPECT_TRUE(std::filesystem::exists(OldFolder() + "Jotnet2.INI"));
  EXPECT_TRUE(std::filesystem::is_symlink(OldFolder() + "JOTNET2.DBG"));
  EXPECT_FALSE(
      std::filesystem::exists(std::filesystem::symlink_status(StateFolder() + "JOTNET2.DBG")));
}

// The window-position store lies beside the profile in force.
TEST(PositionStorePath, LiesBesideTheProfile) {
  TempDir dir;
  EXPECT_EQ(PositionStorePath(), dir.Path() + "Jotnet2.POS");
  SetStartupValues(StartupValues{"", "Jotnet2.INI", "6711", "Jotnet/2"});
  EXPECT_EQ(PositionStorePath(), "Jotnet2.POS");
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
