// The program installed as Linux programs are: "cmake --install" and the
// Debian package put the commands, the program proper, its help library,
// its man pages, its icons, its menu entry and its software-centre
// description in the standard places and nothing else; the installed
// program finds its help library from its own folder, and, its folder not
// being writable, keeps its profile in the user's configuration folder and
// its logs in the user's state folder while it listens and answers notes,
// after moving there what an earlier copy kept in the old data folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QColor>
#include <QImage>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
constexpr const char* METAINFO_NAME = "io.github.jotnet2.jotnet2.metainfo.xml";
constexpr const char* PROGRAM_PROPER_FOLDER = "libexec/jotnet2";

std::string IconPicture(std::uint32_t size) {
  const std::string folder = std::to_string(size) + "x" + std::to_string(size);
  return "share/icons/hicolor/" + folder + "/apps/jotnet2.png";
}

// Every file an install holds, relative to its prefix, sorted. The package
// holds its man pages compressed, and its copyright and changelog.
std::vector<std::string> ExpectedFiles(Source source) {
  const std::string man = source == Source::kPackage ? ".1.gz" : ".1";
  std::vector<std::string> files = {
      "bin/jotnet2",
      "bin/jotnet2-send",
      "libexec/jotnet2/jotnet2-main",
      "share/applications/io.github.jotnet2.jotnet2.desktop",
      "share/icons/hicolor/scalable/apps/jotnet2.svg",
      "share/jotnet2/jotnet2.hlp",
      "share/man/man1/jotnet2" + man,
      "share/man/man1/jotnet2-send" + man,
      "share/metainfo/" + std::string(METAINFO_NAME),
  };
  if (source == Source::kPackage) {
    files.push_back("share/doc/jotnet2/changelog.gz");
    files.push_back("share/doc/jotnet2/copyright");
  }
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
  EXPECT_EQ(install_check::FilesUnder(tree_.prefix), ExpectedFiles(GetParam()));
  for (const char* program : {"bin/jotnet2", "bin/jotnet2-send", "libexec/jotnet2/jotnet2-main"}) {
    EXPECT_EQ(::access(Installed(program).c_str(), X_OK), 0) << program << " is executable";
  }
  for (const std::uint32_t size : ICON_SIZES) {
    EXPECT_EQ(install_check::PictureSize(Installed(IconPicture(size))), std::pair(size, size))
        << IconPicture(size) << " is a PNG picture of its theme size";
  }
}

TEST_P(InstalledFiles, DesktopEntryIsValidAndNamesTheInstalledProgramAndIcon) {
  const std::string entry = Installed("share/applications/io.github.jotnet2.jotnet2.desktop");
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
  // The desktop shows the start until the window comes, and knows the
  // window on X by the class the program gives it.
  EXPECT_EQ(install_check::DesktopEntryValue(entry, "StartupNotify"), "true");
  EXPECT_EQ(install_check::DesktopEntryValue(entry, "StartupWMClass"), "jotnet2");
}

TEST_P(InstalledFiles, ProgramFindsItsHelpLibraryFromItsOwnFolder) {
  // The places are taken from the program's folder, as the help manager
  // takes a relative library name; the first that exists is the one used.
  std::string found;
  for (const char* place : HelpLibraryPlaces()) {
    const fs::path path = fs::path(place).is_absolute()
                              ? fs::path(place)
                              : fs::path(Installed(PROGRAM_PROPER_FOLDER)) / place;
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

// The text between the first <tag ...> and </tag> of an XML file.
std::string ElementText(const std::string& content, const std::string& tag) {
  const std::size_t open = content.find("<" + tag);
  const std::size_t start = content.find('>', open);
  const std::size_t end = content.find("</" + tag + ">", start);
  if (open == std::string::npos || start == std::string::npos || end == std::string::npos) {
    return {};
  }
  return content.substr(start + 1, end - start - 1);
}

TEST_P(InstalledFiles, SoftwareCentreMetadataIsValidAndNamesTheInstalledEntryAndIcon) {
  const std::string metainfo = Installed("share/metainfo/" + std::string(METAINFO_NAME));
  if (install_check::FindProgram("appstreamcli").empty()) {
    GTEST_SKIP() << "appstreamcli is not installed (Debian package appstream)";
  }
  const CommandResult validated = install_check::RunCommand(
      {{"appstreamcli", "validate", "--no-net", "--strict", "--pedantic", metainfo}});
  EXPECT_EQ(validated.exitStatus, 0) << validated.output;

  const std::string content = program_copy::ReadWholeFile(metainfo);
  const std::string entry = ElementText(content, "launchable");
  EXPECT_TRUE(fs::is_regular_file(Installed("share/applications/" + entry)))
      << "the launchable " << entry << " is the installed desktop entry";
  const std::string icon = ElementText(content, "icon");
  EXPECT_TRUE(fs::is_regular_file(Installed("share/icons/hicolor/scalable/apps/" + icon + ".svg")))
      << "the icon " << icon << " is the installed icon";
  EXPECT_EQ(ElementText(content, "id") + ".desktop", entry)
      << "the desktop entry is named after the component's id";
  EXPECT_EQ(ElementText(content, "project_license"), "GPL-3.0-or-later");
}

// Both man pages, as man shows them: without a warning of the formatter,
// each under its own name.
TEST_P(InstalledFiles, ManPagesShowWithoutAWarning) {
  if (install_check::FindProgram("man").empty()) {
    GTEST_SKIP() << "man is not installed (Debian package man-db)";
  }
  const std::string suffix = GetParam() == Source::kPackage ? ".1.gz" : ".1";
  for (const std::string name : {"jotnet2", "jotnet2-send"}) {
    SCOPED_TRACE(name);
    const std::string page = Installed("share/man/man1/" + name + suffix);
    const CommandResult warnings = install_check::RunCommand(
        {{"bash", "-c", "MANWIDTH=80 man -P cat --warnings -l \"$1\" 2>&1 >/dev/null", "man",
          page}});
    EXPECT_EQ(warnings.exitStatus, 0) << warnings.output;
    EXPECT_EQ(warnings.output, "");
    const CommandResult shown = install_check::RunCommand(
        {{"bash", "-c", "MANWIDTH=80 man -P cat -l \"$1\"", "man", page}});
    EXPECT_NE(shown.output.find(name + " - "), std::string::npos) << shown.output;
    EXPECT_NE(shown.output.find("EXIT STATUS"), std::string::npos) << shown.output;
  }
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
      const bool program =
          files.back().rfind("bin/", 0) == 0 || files.back().rfind("libexec/", 0) == 0;
      EXPECT_EQ(mode, program ? "-rwxr-xr-x" : "-rw-r--r--") << path;
    }
  }
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, ExpectedFiles(Source::kPackage));
}

TEST_F(DebianPackage, DependsOnTheLibrariesAndPluginsTheProgramLoads) {
  EXPECT_EQ(Field("Package"), "jotnet2\n");
  const std::string depends = Field("Depends");
  for (const char* package : {"libqt6widgets6", "libqt6gui6", "libqt6core6", "libqt6dbus6",
                              "libqt6svg6", "libpulse0", "libstdc++6"}) {
    EXPECT_NE(depends.find(package), std::string::npos) << package << " in " << depends;
  }
}

// One start of the installed program as a new user: a HOME of its own, the
// user's folders from the XDG variables or, without them, under HOME; with
// a profile made beforehand in the configuration folder, or in the old
// data folder of an earlier copy (with a note log there), or none at all
// (a first start).
enum class ProfilePlace { None, ConfigFolder, OldDataFolder };

struct RunCase {
  const char* name;
  bool foldersGiven;
  ProfilePlace profile;
};

void PrintTo(const RunCase& run, std::ostream* out) {
  *out << run.name;
}

constexpr RunCase RUN_CASES[] = {
    {"FoldersGivenWithProfile", true, ProfilePlace::ConfigFolder},
    {"FoldersUnderHomeFirstStart", false, ProfilePlace::None},
    {"EarlierCopysFilesMoved", false, ProfilePlace::OldDataFolder},
};

constexpr const char* EARLIER_NOTE = "a note an earlier copy logged";

// The program's environment: nothing of the test's but the sanitizers'
// options. Qt's runtime folder is the test's, so that none is left behind.
std::vector<std::string> ProgramEnvironment(const fs::path& home, bool foldersGiven,
                                            const fs::path& runtime, const std::string& binFolder) {
  std::vector<std::string> environment = {
      "HOME=" + home.string(),
      "XDG_RUNTIME_DIR=" + runtime.string(),
      "PATH=" + binFolder + ":/usr/bin:/bin",
      "QT_QPA_PLATFORM=offscreen",
  };
  if (foldersGiven) {
    environment.push_back("XDG_CONFIG_HOME=" + (home / "config").string());
    environment.push_back("XDG_STATE_HOME=" + (home / "state").string());
    environment.push_back("XDG_DATA_HOME=" + (home / "data").string());
  }
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) {
      environment.push_back(std::string(name) + "=" + value);
    }
  }
  return environment;
}

// A profile with an automatic reply that names the user, the debug log on
// or off, and an address book of one.
void MakeProfile(const fs::path& folder, int port, bool debugLog) {
  fs::create_directories(folder);
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
  const std::string profile = (folder / "Jotnet2.INI").string();
  const std::string section = "Jotnet/2_" + std::to_string(port);
  const std::pair<const char*, const char*> settings[] = {
      {"MyName", "Eve"},
      {"AutoReply", "Yes"},
      {"AutoText", "Away from the data folder"},
      {"AutoName", "Yes"},
      {"AutoVersion", "No"},
      {"AutoTime", "No"},
      {"DebugLog", debugLog ? "Yes" : "No"},
  };
  for (const auto& [key, value] : settings) {
    ProfileWrite(section.c_str(), key, value, profile.c_str());
  }
  ProfileWrite("Jotnet/2_Names", "Name0001", "Bob", profile.c_str());
  ProfileWrite("Jotnet/2_Names", "Host0001", "bob.example", profile.c_str());
  ProfileWrite("Jotnet/2_Names", "NameCount", "1", profile.c_str());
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
    for (const char* folder : {"bin", PROGRAM_PROPER_FOLDER}) {
      fs::permissions(Installed(folder), fs::perms::owner_write, fs::perm_options::remove);
    }
  }

  void TearDown() override {
    std::error_code ignored;
    for (const char* folder : {"bin", PROGRAM_PROPER_FOLDER}) {
      fs::permissions(Installed(folder), fs::perms::owner_write, fs::perm_options::add, ignored);
    }
  }

  // The folders of a new user: HOME, the working folder, Qt's runtime
  // folder, and the program's folders the program should choose (and the
  // old one it should empty).
  struct UserFolders {
    fs::path home, work, runtime, configFolder, stateFolder, oldFolder;
  };

  UserFolders MakeUserFolders(const RunCase& run, int port) const {
    UserFolders user;
    user.home = folder_.FilePath("home");
    user.work = folder_.FilePath("work");
    user.runtime = folder_.FilePath("runtime");
    const bool given = run.foldersGiven;
    user.configFolder = user.home / (given ? "config" : ".config") / "jotnet2";
    user.stateFolder = user.home / (given ? "state" : ".local/state") / "jotnet2";
    user.oldFolder = user.home / (given ? "data" : ".local/share") / "Jotnet2";
    for (const fs::path& folder : {user.home, user.work, user.runtime}) {
      fs::create_directories(folder);
      fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
    }
    if (run.profile == ProfilePlace::ConfigFolder) {
      MakeProfile(user.configFolder, port, true);
    } else if (run.profile == ProfilePlace::OldDataFolder) {
      // The debug log off: the moves are written all the same.
      MakeProfile(user.oldFolder, port, false);
      std::ofstream(user.oldFolder / "JOTNET2.LOG") << EARLIER_NOTE << "\r\n";
      std::ofstream(user.oldFolder / "Jotnet2.POS") << "[General]\n";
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

  // A folder the program made: the user's, readable by the user alone.
  void ExpectUsersOwnFolder(const fs::path& folder) const {
    struct stat status {};
    ASSERT_EQ(::stat(folder.c_str(), &status), 0) << folder;
    EXPECT_EQ(status.st_mode & 0777, 0700u) << folder << " is the user's alone";
    EXPECT_EQ(status.st_uid, account_ ? account_->user : ::geteuid()) << folder;
  }

  std::optional<install_check::Account> account_;
};

TEST_P(InstalledProgramRun, ListensAnswersAndKeepsItsFilesInTheUsersFolders) {
  const RunCase& run = std::get<RunCase>(GetParam());
  const ReservedPort reserved;
  const int port = reserved.Number();
  const UserFolders user = MakeUserFolders(run, port);
  install_check::ChildProcess copy(
      {{Installed("bin/jotnet2"), std::to_string(port)},
       ProgramEnvironment(user.home, run.foldersGiven, user.runtime, Installed("bin")),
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
  if (run.profile != ProfilePlace::None) {
    EXPECT_NE(answer->find("Away from the data folder"), std::string::npos) << *answer;
    EXPECT_NE(answer->find("[Eve]"), std::string::npos) << *answer;
  }
  const fs::path noteLog = user.stateFolder / "JOTNET2.LOG";
  EXPECT_TRUE(test_harness::WaitUntil([&] {
    return program_copy::ReadWholeFile(noteLog).find("Hello, installed copy") != std::string::npos;
  })) << output();
  copy.Signal(SIGTERM);
  EXPECT_EQ(copy.WaitForExit(std::chrono::seconds(30)), 0) << output();

  const std::string debugLog = program_copy::ReadWholeFile(user.stateFolder / "JOTNET2.DBG");
  if (run.profile != ProfilePlace::None) {
    EXPECT_FALSE(debugLog.empty());
  }
  EXPECT_EQ(fs::is_regular_file(user.configFolder / "Jotnet2.INI"),
            run.profile != ProfilePlace::None)
      << "the profile is where it was made or moved to; a first start closed at once writes none";
  EXPECT_TRUE(fs::is_regular_file(user.configFolder / "Jotnet2.POS"))
      << "the window-position store lies beside the profile";
  if (run.profile == ProfilePlace::OldDataFolder) {
    EXPECT_FALSE(fs::exists(user.oldFolder)) << "the old data folder is emptied and gone";
    EXPECT_NE(program_copy::ReadWholeFile(noteLog).find(EARLIER_NOTE), std::string::npos)
        << "the earlier note log goes on in its new place";
    EXPECT_NE(program_copy::ReadWholeFile(user.configFolder / "Jotnet2.INI").find("bob.example"),
              std::string::npos)
        << "the address book moved with the profile";
    for (const char* name : {"Jotnet2.INI", "Jotnet2.POS"}) {
      const std::string moved = "Moved " + (user.oldFolder / name).string() + " to " +
                                (user.configFolder / name).string();
      EXPECT_NE(debugLog.find(moved), std::string::npos) << debugLog;
    }
  }
  ExpectUsersOwnFolder(user.configFolder);
  ExpectUsersOwnFolder(user.stateFolder);
  EXPECT_EQ(install_check::FilesUnder(tree_.prefix), ExpectedFiles(std::get<Source>(GetParam())))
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

// The pictures kept in the tree, which a build without rsvg-convert
// installs, are the SVG's rendering at each size (a step of antialiasing
// aside, between versions of the renderer).
TEST(KeptIconPictures, AreTheSvgRenderedAtEachSize) {
  if (install_check::FindProgram("rsvg-convert").empty()) {
    GTEST_SKIP() << "rsvg-convert is not installed (Debian package librsvg2-bin)";
  }
  TempDir folder;
  for (const std::uint32_t size : ICON_SIZES) {
    SCOPED_TRACE(size);
    const std::string rendered = folder.FilePath(std::to_string(size) + ".png");
    const std::string side = std::to_string(size);
    const CommandResult made =
        install_check::RunCommand({{"rsvg-convert", "--width", side, "--height", side, "--output",
                                    rendered, JOTNET_ICON_SOURCE}});
    ASSERT_EQ(made.exitStatus, 0) << made.output;
    const QImage expected =
        QImage(QString::fromStdString(rendered)).convertToFormat(QImage::Format_ARGB32);
    const QImage kept = QImage(QString::fromStdString(std::string(JOTNET_KEPT_ICONS_DIR) + "/" +
                                                      side + "x" + side + "/jotnet2.png"))
                            .convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(kept.size(), expected.size());
    int largest = 0;
    for (int y = 0; y < kept.height(); ++y) {
      for (int x = 0; x < kept.width(); ++x) {
        const QColor a = kept.pixelColor(x, y);
        const QColor b = expected.pixelColor(x, y);
        largest = std::max({largest, std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                            std::abs(a.blue() - b.blue()), std::abs(a.alpha() - b.alpha())});
      }
    }
    EXPECT_LE(largest, 8) << "the kept picture differs from the SVG's rendering: render it anew "
                             "with rsvg-convert into packaging/icons/";
  }
}

}  // namespace
