// Working out the program directory, port text and settings section.
#include "settings/startup_values.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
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
    const StartupValues values = PrepareStartup(test.argument == nullptr ? 1 : 2, argv);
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
    EXPECT_EQ(PrepareStartup(1, argv).mainSection,
              length <= 127 ? "Jotnet/2_" + port : std::string("Jotnet/2"));
  }
}

// Started through a path with no directory part: the profile is the one in
// the current directory.
TEST(PrepareStartup, APathWithoutDirectoryUsesTheCurrentDirectory) {
  TempDir dir;
  dir.WriteFile("Jotnet2.INI", "[Jotnet/2]\n  Socket=6712\n\n");
  const std::string saved = std::filesystem::current_path().string();
  std::filesystem::current_path(dir.Path());
  const char* argv[] = {"jotnet2", nullptr};
  const StartupValues values = PrepareStartup(1, argv);
  std::filesystem::current_path(saved);
  EXPECT_EQ(values.programDir, "");
  EXPECT_EQ(values.profilePath, "Jotnet2.INI");
  EXPECT_EQ(values.mainSection, "Jotnet/2_6712");
  EXPECT_EQ(values.portText, "6711");
}

bool AlwaysWritable(const std::string&) {
  return true;
}
bool NeverWritable(const std::string&) {
  return false;
}

TEST(ChooseProgramDir, EndsAtTheLastSeparatorWithinThePathLimit) {
  EXPECT_EQ(ChooseProgramDir("jotnet2", AlwaysWritable), "");
  EXPECT_EQ(ChooseProgramDir("/opt/jotnet/jotnet2", AlwaysWritable), "/opt/jotnet/");
  EXPECT_EQ(ChooseProgramDir("./jotnet2", AlwaysWritable), "./");
  EXPECT_EQ(ChooseProgramDir("", AlwaysWritable), "");
  EXPECT_EQ(ChooseProgramDir(nullptr, AlwaysWritable), "");
  // ProfilePath is the directory plus the 11 characters of "Jotnet2.INI".
  const std::string fits = "/" + std::string(242, 'd') + "/";
  const std::string tooLong = "/" + std::string(243, 'd') + "/";
  EXPECT_EQ(ChooseProgramDir((fits + "jotnet2").c_str(), AlwaysWritable), fits);
  EXPECT_EQ(ChooseProgramDir((tooLong + "jotnet2").c_str(), AlwaysWritable), "");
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
}

}  // namespace
