// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Share-mode files: what a planted path gets, and that an append is whole
// or nothing.
#include "platform/dos/share_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>

#include "tests/support/file_size_limit.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr const char* FILE_NAME = "JOTNET2.LOG";
constexpr const char* VICTIM_NAME = "victim";
constexpr const char* VICTIM_TEXT = "someone else's file\n";

// What a test puts where the file should be.
enum class Planted { LinkToAFile, DanglingLink, Fifo, Folder, Socket };

struct PlantedCase {
  const char* name;
  Planted planted;
  FileRefusal refusal;
};

const PlantedCase PLANTED_CASES[] = {
    {"a link to another file", Planted::LinkToAFile, FileRefusal::SymbolicLink},
    {"a link to a missing file", Planted::DanglingLink, FileRefusal::SymbolicLink},
    {"a FIFO", Planted::Fifo, FileRefusal::NotRegularFile},
    {"a folder", Planted::Folder, FileRefusal::NotRegularFile},
    {"a socket", Planted::Socket, FileRefusal::NotRegularFile},
};

// A UNIX socket bound to path, which leaves a socket file there.
int BindSocketFile(const std::string& path) {
  const int descriptor = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  EXPECT_EQ(bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address), 0)
      << std::strerror(errno);
  return descriptor;
}

// Something planted where the file should be, beside a file it might
// point at; the socket, if any, is closed when it goes.
class PlantedFile {
 public:
  PlantedFile(const TempDir& dir, Planted planted) : dir_(dir), planted_(planted) {
    const std::string path = dir_.FilePath(FILE_NAME);
    dir_.WriteFile(VICTIM_NAME, VICTIM_TEXT);
    switch (planted) {
      case Planted::LinkToAFile:
        EXPECT_EQ(symlink(dir_.FilePath(VICTIM_NAME).c_str(), path.c_str()), 0);
        break;
      case Planted::DanglingLink:
        EXPECT_EQ(symlink(dir_.FilePath("missing").c_str(), path.c_str()), 0);
        break;
      case Planted::Fifo:
        EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
        break;
      case Planted::Folder:
        EXPECT_EQ(mkdir(path.c_str(), 0700), 0);
        break;
      case Planted::Socket:
        socket_ = BindSocketFile(path);
        break;
    }
  }
  ~PlantedFile() {
    if (socket_ >= 0) {
      close(socket_);
    }
  }
  PlantedFile(const PlantedFile&) = delete;
  PlantedFile& operator=(const PlantedFile&) = delete;

  // Whether the planted thing and the file beside it are as they were.
  void ExpectUntouched() const {
    EXPECT_EQ(dir_.ReadFile(VICTIM_NAME), VICTIM_TEXT);
    EXPECT_FALSE(dir_.Exists("missing")) << "the link's target was created";
    struct stat status {};
    ASSERT_EQ(lstat(dir_.FilePath(FILE_NAME).c_str(), &status), 0);
    const bool link = planted_ == Planted::LinkToAFile || planted_ == Planted::DanglingLink;
    EXPECT_EQ(S_ISLNK(status.st_mode), link);
  }

 private:
  const TempDir& dir_;
  Planted planted_;
  int socket_ = -1;
};

// Every way of opening refuses, at once and without waiting on a FIFO,
// and says why.
TEST(ShareFileOpen, EveryOpenRefusesAPlantedPath) {
  using Open = std::function<bool(ShareFile&, const char*)>;
  const std::pair<const char*, Open> opens[] = {
      {"deny-write",
       [](ShareFile& file, const char* path) { return file.OpenDenyWrite(path, 0600); }},
      {"reading", [](ShareFile& file, const char* path) { return file.OpenForReading(path); }},
      {"rewrite, creating",
       [](ShareFile& file, const char* path) { return file.OpenForRewrite(path, 0600); }},
      {"rewrite of an existing file",
       [](ShareFile& file, const char* path) { return file.OpenForRewrite(path, 0); }},
  };
  for (const PlantedCase& test : PLANTED_CASES) {
    SCOPED_TRACE(test.name);
    TempDir dir;
    const PlantedFile planted(dir, test.planted);
    for (const auto& [how, open] : opens) {
      SCOPED_TRACE(how);
      ShareFile file;
      EXPECT_FALSE(open(file, dir.FilePath(FILE_NAME).c_str()));
      EXPECT_FALSE(file.IsOpen());
      EXPECT_EQ(file.Refusal(), test.refusal);
      planted.ExpectUntouched();
    }
  }
}

TEST(ShareFileOpen, ARegularFileOpensAsBeforeAndBlocksAsUsual) {
  TempDir dir;
  dir.WriteFile(FILE_NAME, "kept");
  ShareFile file;
  ASSERT_TRUE(file.OpenDenyWrite(dir.FilePath(FILE_NAME).c_str(), 0600));
  EXPECT_EQ(file.Refusal(), FileRefusal::None);
  EXPECT_EQ(fcntl(file.Descriptor(), F_GETFL) & O_NONBLOCK, 0);
  ASSERT_TRUE(file.Append("+more", 5));
  file.Close();
  EXPECT_EQ(dir.ReadFile(FILE_NAME), "kept+more");

  // A missing file is an ordinary failure, not a refusal.
  EXPECT_FALSE(file.OpenForReading(dir.FilePath("missing").c_str()));
  EXPECT_EQ(file.Refusal(), FileRefusal::None);
}

// A write that stops part way (here at the file size limit, as on a full
// disk) leaves the file as it was, so that it never ends in half an entry.
TEST(ShareFileAppend, AWriteThatFailsPartWayLeavesTheFileAsItWas) {
  TempDir dir;
  const std::string before = "first entry\n";
  dir.WriteFile(FILE_NAME, before);
  ShareFile file;
  ASSERT_TRUE(file.OpenDenyWrite(dir.FilePath(FILE_NAME).c_str(), 0600));
  const std::string entry(200, 'x');
  {
    FileSizeLimit limit(before.size() + 50);
    EXPECT_FALSE(file.Append(entry.data(), entry.size()));
    EXPECT_EQ(errno, EFBIG);
    const std::string small = "fits\n";
    EXPECT_TRUE(file.Append(small.data(), small.size()));
  }
  EXPECT_TRUE(file.Append(entry.data(), entry.size()));
  file.Close();
  EXPECT_EQ(dir.ReadFile(FILE_NAME), before + "fits\n" + entry);
}

}  // namespace
