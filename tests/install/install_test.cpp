// The program installed as Linux programs are: "cmake --install" and the
// Debian package put the program, its help library, its icons and its menu
// entry in the standard places and nothing else; the installed program
// finds its help library from its own folder, and, its folder not being
// writable, keeps its profile and logs in the user's data folder while it
// listens and answers notes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/win/help/help_library.h"
#include "settings/profile.h"
#include "shell/program_help.h"
#include "tests/e2e/program_copy.h"
#include "tests/install/command.h"
#include "tests/install/installed_tree.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using install_check::CommandResult;
using install_check::Source;

constexpr std::uint32_t ICON_SIZES[] = {16, 22, 24, 32, 48, 64, 128, 256};

std::string IconPicture(std::uint32_t size) {
  const std::string folder = std::to_string(size) + "x" + std::to_string(size);
  return "share/icons/hicolor/" + folder + "/apps/jotnet2.png";
}

// Every file an install holds, relative to its prefix, sorted.
std::vector<std::string> ExpectedFiles() {
  std::vector<std::string> files = {
      "bin/jotnet2",
      "bin/jotnet2-main",
      "bin/jotnet2-send",
      "share/applications/jotnet2.desktop",
      "share/icons/hicolor/scalable/apps/jotnet2.svg",
      "share/jotnet2/jotnet2.hlp",
      "share/man/man1/jotnet2-send.1",
  };
  for (const std::uint32_t size : ICON_SIZES) {
    files.push_back(IconPicture(size));
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string SourceName(Source source) {
  return source == Source::kInstall ? "Install" : "Package";
}

}  // namespace

namespace install_check {

void PrintTo(Source source, std::ostream* out) {
  *out << SourceName(source);
}

}  // namespace install_check

namespace {

// A tree of the installed program, made before each test in a temporary
// folder of its own; a tool the machine lacks skips the test and says so.
template <typename Param>
class WithInstalledTree : public testing::TestWithParam<Param> {
 protected:
  void MakeTree(Source source) {
    const std::string folder = folder_.FilePath("tree");
    fs::create_directory(folder);
    tree_ = install_check::MakeInstalledTree(source, folder);
    if (tree_.toolMissing) {
      GTEST_SKIP() << tree_.problem;
    }
    ASSERT_FALSE(tree_.prefix.empty()) << tree_.problem;
  }

  std::string Installed(const std::string& relative) const { return tree_.prefix + "/" + relative; }

  TempDir folder_;
  install_check::InstalledTree tree_;
};

class InstalledFiles : public WithInstalledTree<Source> {
 protected:
  void SetUp() override { MakeTree(GetParam()); }
};

TEST_P(InstalledFiles, EachFileIsInItsStandardPlaceAndNothingElseIsInstalled) {
  EXPECT_EQ(install_check::FilesUnder(tree_.prefix), ExpectedFiles());
  EXPECT_EQ(::access(Installed("bin/jotnet2").c_str(), X_OK), 0) << "the program is executable";
  for (const std::uint32_t size : ICON_SIZES) {
    EXPECT_EQ(install_check::PictureSize(Installed(IconPicture(size))), std::pair(size, size))
        << IconPicture(size) << " is a PNG picture of its theme size";
  }
}

TEST_P(InstalledFiles, DesktopEntryIsValidAndNamesTheInstalledProgramAndIcon) {
  const std::string entry = Installed("share/applications/jotnet2.desktop");
  if (install_check::FindProgram("desktop-file-validate").empty()) {
    GTEST_SKIP() << "desktop-file-validate is not installed (Debian package desktop-file-utils)";
  }
  const CommandResult validated = install_check::RunCommand({{"desktop-file-validate", entry}});
  EXPECT_EQ(validated.exitStatus, 0) << validated.output;
  EXPECT_EQ(validated.output, "") << "no warning or hint either";

  EXPECT_EQ(install_check::DesktopEntryValue(entry, "Name"), "Jotnet/2");
  const std::string exec = install_check::DesktopEntryValue(entry, "Exec").value_or("");
  EXPECT_TRUE(fs::is_regular_file(Installed("bin/" + exec.substr(0, exec.find(' ')))))
      << "Exec=" << exec << " starts the installed program";
  const std::string icon = install_check::DesktopEntryValue(entry, "Icon").value_or("");
  EXPECT_TRUE(fs::is_regular_file(Installed("share/icons/hicolor/scalable/apps/" + icon + ".svg")))
      << "Icon=" << icon << " is the installed icon";
}

TEST_P(InstalledFiles, ProgramFindsItsHelpLibraryFromItsOwnFolder) {
  // The places are taken from the program's folder, as the help manager
  // takes a relative library name; the first that exists is the one used.
  std::string found;
  for (const char* place : HelpLibraryPlaces()) {
    const fs::path path =
        fs::path(place).is_absolute() ? fs::path(place) : Installed("bin") / fs::path(place);
    if (fs::exists(path)) {
      found = path.lexically_normal().string();
      break;
    }
  }
  ASSERT_EQ(found, fs::path(Installed("share/jotnet2/jotnet2.hlp")).lexically_normal().string());
  HelpLibrary library;
  const HelpLibraryProblem problem = library.Load(found);
  EXPECT_TRUE(problem.ok()) << "line " << problem.line;
}

INSTANTIATE_TEST_SUITE_P(Trees, InstalledFiles, testing::Values(Source::kInstall, Source::kPackage),
                         [](const testing::TestParamInfo<Source>& info) {
                           return SourceName(info.param);
                         });

// The package itself: every file under /usr, owned by root, with the modes
// an install gives; and what it depends on to start on a machine that has
// nothing of the build.
class DebianPackage : public WithInstalledTree<Source> {
 protected:
  void SetUp() override { MakeTree(Source::kPackage); }

  std::string Field(const std::string& name) const {
    return install_check::RunCommand({{"dpkg-deb", "--field", tree_.package, name}}).output;
  }
};

TEST_F(DebianPackage, ListsEveryInstalledFileUnderUsrOwnedByRoot) {
  const CommandResult listing =
      install_check::RunCommand({{"dpkg-deb", "--contents", tree_.package}});
  ASSERT_EQ(listing.exitStatus, 0) << listing.output;
  std::vector<std::string> files;
  std::istringstream lines(listing.output);
  std::string mode, owner, size, date, time, path;
  while (lines >> mode >> owner >> size >> date >> time >> path) {
    EXPECT_EQ(owner, "root/root") << path;
    if (mode.front() == '-') {
      ASSERT_EQ(path.rfind("./usr/", 0), 0u) << path;
      files.push_back(path.substr(6));
      EXPECT_EQ(mode, files.back().rfind("bin/", 0) == 0 ? "-rwxr-xr-x" : "-rw-r--r--") << path;
    }
  }
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, ExpectedFiles());
}

TEST_F(DebianPackage, DependsOnTheLibrariesAndPluginsTheProgramLoads) {
  EXPECT_EQ(Field("Package"), "jotnet2\n");
  const std::string depends = Field("Depends");
  for (const char* package :
       {"libqt6widgets6", "libqt6gui6", "libqt6core6", "libqt6svg6", "libpulse0", "libstdc++6"}) {
    EXPECT_NE(depends.find(package), std::string::npos) << package << " in " << depends;
  }
}

// One start of the installed program as a new user: a HOME of its own, the
// user's data folder from XDG_DATA_HOME or, without it, under HOME; with a
// profile made there beforehand, or none (a first start).
struct RunCase {
  const char* name;
  bool dataHomeGiven;
  bool profileMade;
};

void PrintTo(const RunCase& run, std::ostream* out) {
  *out << run.name;
}

constexpr RunCase RUN_CASES[] = {
    {"DataHomeGivenWithProfile", true, true},
    {"DataFolderUnderHomeFirstStart", false, false},
};

// The program's environment: nothing of the test's but the sanitizers'
// options. Qt's runtime folder is the test's, so that none is left behind.
std::vector<std::string> ProgramEnvironment(const fs::path& home, const fs::path& dataHome,
                                            const fs::path& runtime, const std::string& binFolder) {
  std::vector<std::string> environment = {
      "HOME=" + home.string(),
      "XDG_RUNTIME_DIR=" + runtime.string(),
      "PATH=" + binFolder + ":/usr/bin:/bin",
      "QT_QPA_PLATFORM=offscreen",
  };
  if (!dataHome.empty()) {
    environment.push_back("XDG_DATA_HOME=" + dataHome.string());
  }
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) {
      environment.push_back(std::string(name) + "=" + value);
    }
  }
  return environment;
}

void MakeProfile(const fs::path& dataFolder, int port) {
  fs::create_directories(dataFolder);
  fs::permissions(dataFolder, fs::perms::owner_all, fs::perm_options::replace);
  const std::string profile = (dataFolder / "Jotnet2.INI").string();
  const std::string section = "Jotnet/2_" + std::to_string(port);
  const std::pair<const char*, const char*> settings[] = {
      {"MyName", "Eve"},   {"AutoReply", "Yes"},  {"AutoText", "Away from the data folder"},
      {"AutoName", "Yes"}, {"AutoVersion", "No"}, {"AutoTime", "No"},
      {"DebugLog", "Yes"},
  };
  for (const auto& [key, value] : settings) {
    ProfileWrite(section.c_str(), key, value, profile.c_str());
  }
}

class InstalledProgramRun : public WithInstalledTree<std::tuple<Source, RunCase>> {
 protected:
  void SetUp() override {
    MakeTree(std::get<Source>(GetParam()));
    if (IsSkipped() || HasFatalFailure()) {
      return;
    }
    if (::geteuid() == 0) {
      // Root may write anywhere: the program runs as a user who may not
      // write to its folder, as after a system-wide install.
      account_ = install_check::NobodyAccount();
      if (!account_) {
        GTEST_SKIP() << "running as root and no user \"nobody\" to start the program as";
      }
    }
    fs::permissions(Installed("bin"), fs::perms::owner_write, fs::perm_options::remove);
  }

  void TearDown() override {
    std::error_code ignored;
    fs::permissions(Installed("bin"), fs::perms::owner_write, fs::perm_options::add, ignored);
  }

  // The folders of a new user: HOME, the working folder, Qt's runtime
  // folder, and the data folder the program should choose. With an account
  // of its own, the user owns them.
  struct UserFolders {
    fs::path home, work, runtime, dataHome, dataFolder;
  };

  UserFolders MakeUserFolders(const RunCase& run, int port) const {
    UserFolders user;
    user.home = folder_.FilePath("home");
    user.work = folder_.FilePath("work");
    user.runtime = folder_.FilePath("runtime");
    user.dataHome = run.dataHomeGiven ? user.home / "data" : fs::path();
    user.dataFolder = (run.dataHomeGiven ? user.dataHome : user.home / ".local/share") / "Jotnet2";
    for (const fs::path& folder : {user.home, user.work, user.runtime}) {
      fs::create_directories(folder);
      fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
    }
    if (run.profileMade) {
      MakeProfile(user.dataFolder, port);
    }
    if (account_) {
      fs::permissions(folder_.Path(),
                      fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                          fs::perms::others_exec,
                      fs::perm_options::add);
      for (const fs::path& folder : {user.home, user.work, user.runtime}) {
        ::lchown(folder.c_str(), account_->user, account_->group);
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
          ::lchown(entry.path().c_str(), account_->user, account_->group);
        }
      }
    }
    return user;
  }

  std::optional<install_check::Account> account_;
};

TEST_P(InstalledProgramRun, ListensAnswersAndKeepsItsFilesInTheUsersDataFolder) {
  const RunCase& run = std::get<RunCase>(GetParam());
  const ReservedPort reserved;
  const int port = reserved.Number();
  const UserFolders user = MakeUserFolders(run, port);
  install_check::ChildProcess copy(
      {{Installed("bin/jotnet2"), std::to_string(port)},
       ProgramEnvironment(user.home, user.dataHome, user.runtime, Installed("bin")),
       user.work.string(),
       folder_.FilePath("program.out"),
       account_});
  const auto output = [&] { return program_copy::ReadWholeFile(folder_.FilePath("program.out")); };
  const test_harness::WaitResult listening = test_harness::WaitUntil(
      [&] { return test_harness::ProcessListens(copy.Pid(), port); },
      [&] {
        return copy.Exited() ? "ended with status " + std::to_string(copy.ExitStatus()) : "";
      });
  ASSERT_TRUE(listening) << listening.seen << "\n" << output();

  const auto answer =
      program_copy::SendNote(port, program_copy::NoteMessage("Bob", "Hello, installed copy"));
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->rfind("OK\r\n", 0), 0u) << *answer;
  if (run.profileMade) {
    EXPECT_NE(answer->find("Away from the data folder"), std::string::npos) << *answer;
    EXPECT_NE(answer->find("[Eve]"), std::string::npos) << *answer;
  }
  const fs::path noteLog = user.dataFolder / "JOTNET2.LOG";
  EXPECT_TRUE(test_harness::WaitUntil([&] {
    return program_copy::ReadWholeFile(noteLog).find("Hello, installed copy") != std::string::npos;
  })) << output();
  copy.Signal(SIGTERM);
  EXPECT_EQ(copy.WaitForExit(std::chrono::seconds(30)), 0) << output();

  if (run.profileMade) {
    EXPECT_FALSE(program_copy::ReadWholeFile(user.dataFolder / "JOTNET2.DBG").empty());
  }
  struct stat status {};
  ASSERT_EQ(::stat(user.dataFolder.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u) << "the data folder is the user's alone";
  EXPECT_EQ(status.st_uid, account_ ? account_->user : ::geteuid());
  EXPECT_EQ(install_check::FilesUnder(tree_.prefix), ExpectedFiles())
      << "nothing is written beside the program";
  EXPECT_TRUE(fs::is_empty(user.work)) << "nothing is written in the working folder";
}

INSTANTIATE_TEST_SUITE_P(Trees, InstalledProgramRun,
                         testing::Combine(testing::Values(Source::kInstall, Source::kPackage),
                                          testing::ValuesIn(RUN_CASES)),
                         [](const testing::TestParamInfo<std::tuple<Source, RunCase>>& info) {
                           return SourceName(std::get<Source>(info.param)) +
                                  std::get<RunCase>(info.param).name;
                         });

}  // namespace
