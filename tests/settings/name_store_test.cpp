// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The address book's section read in one pass and written in one rewrite
// gives what reading and writing it key by key through NamesRead and
// NamesWrite gives, on ordinary and odd files alike.
#include "settings/name_store.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "settings/profile.h"
#include "tests/support/names_by_key/names_by_key.h"
#include "tests/support/temp_dir.h"

namespace {

// Loads and saves of the numbered address book entries are checked here against key-by-key
// versions that serve as the reference. The fixture puts a chosen file into a temporary directory,
// and for a save it puts the same file back between the two versions so that both start alike.
// Hand-written odd files, lists with awkward texts and randomly built books feed the comparison.
// Other tests state literal results, so a mistake shared by both versions would still show, and
// cover a failed write and a second thread writing to the same file.
const char* const FILE_NAME = "Jotnet2.INI";

// Pads the number to at least four digits, so "Name" and 1 give "Name0001". snprintf cuts the key
// at 15 characters, which the four-letter families used here do not reach.
std::string Numbered(const char* family, int number) {
  char key[16];
  std::snprintf(key, sizeof key, "%s%04d", family, number);
  return key;
}

// A names section of count entries with every key, followed by nothing.
std::string FullSection(int count) {
  std::string text = "[Jotnet/2_Names]\n";
  for (int n = 1; n <= count; ++n) {
    const std::string number = std::to_string(n);
    text += "  " + Numbered("Name", n) + "=Person " + number + "\n";
    text += "  " + Numbered("Host", n) + "=host" + number + ".example\n";
    // The port is derived from the entry number, so a loaded entry proves which one it is: entry
    // 1499 must carry 7499.
    text += "  " + Numbered("Port", n) + "=" + std::to_string(6000 + n) + "\n";
  }
  return text + "  NameCount=" + std::to_string(count) + "\n\n";
}

struct OddFile {
  const char* name;
  std::optional<std::string> content;  // nullopt: no file.
};

const std::string SETTINGS = "[Jotnet/2]\n  Beep=Yes\n\n";

// The rows carry no expected result, because the key-by-key version supplies it. A row may
// therefore hold any bytes, but text with a zero byte needs an explicit length, or the string
// would end at that byte.
std::vector<OddFile> OddFiles() {
  return {
      {"no file", std::nullopt},
      {"empty file", ""},
      {"section absent", SETTINGS},
      {"three entries between other sections",
       SETTINGS +
           "[Jotnet/2_Names]\n  Name0001=Ann Lee\n  Host0001=pc1\n  Port0001=6712\n"
           "  Name0002=Bob\n  Host0002=pc2\n  Name0003=Cy\n  Port0003=7000\n  NameCount=3\n\n"
           "[Jotnet/2_6712]\n  Beep=No\n\n"},
      {"gap after the second entry",
       "[Jotnet/2_Names]\n  Name0001=A\n  Host0001=a\n  Name0002=B\n  Host0002=b\n"
       "  Name0004=D\n  Host0004=d\n\n"},
      {"1600 entries", FullSection(1600)},
      {"duplicate keys, the first one counts",
       "[Jotnet/2_Names]\n  Name0001=First\n  Name0001=Second\n  Host0001=h1\n  Host0001=h2\n"
       "  Port0001=1\n  Port0001=2\n\n"},
      {"keys in odd order",
       "[Jotnet/2_Names]\n  Port0002=22\n  Host0002=b\n  Name0002=B\n  NameCount=2\n"
       "  Host0001=a\n  Name0001=A\n\n"},
      {"section twice",
       "[Jotnet/2_Names]\n  Name0001=A\n  Host0001=a\n\n[Jotnet/2]\n  Beep=No\n\n"
       "[jotnet/2_NAMES]\n  Name0001=Z\n  Name0002=B\n  Host0002=b\n  Port0003=3\n\n"},
      {"section twice, the second at the end without a blank line",
       "[Jotnet/2_Names]\n  Name0001=A\n\n[Jotnet/2_Names]\n  Name0005=E\n  Host0001=x"},
      {"CRLF lines",
       "[Jotnet/2]\r\n  Beep=Yes\r\n\r\n[Jotnet/2_Names]\r\n  Name0001=Ann\r\n"
       "  Host0001=pc1\r\n  Port0001=6712\r\n\r\n[Other]\r\n  k=v\r\n\r\n"},
      {"long values", "[Jotnet/2_Names]\n  Name0001=" + std::string(600, 'n') + "\n  Host0001=" +
                          std::string(700, 'h') + "\n  Port0001=123456789012\n\n"},
      {"last line without a line feed", "[Jotnet/2_Names]\n  Name0001=Ann\n  Host0001=pc1"},
      {"another section after it, its last line without a line feed",
       "[Jotnet/2_Names]\n  Name0001=Ann\n\n[Z]\n  z=1"},
      {"other sections after it",
       "[Jotnet/2_Names]\n  Name0001=Ann\n\n[Jotnet/2_6712]\n  Beep=No\n\n[Z]\n  z=1\n"},
      {"blank line inside the section, keys below it",
       "[Jotnet/2_Names]\n  Name0001=Ann\n\n  Host0001=below\n  Name0002=Bob\n[Z]\n"},
      {"comments, tabs and lines without '='",
       "[Jotnet/2_Names]\n; Name0001=commented\n  ;Name0001=also\n\tName0001=tabbed\n"
       "  Name0001\n  Name0001=Real\n\n"},
      {"prefix keys and case",
       "[Jotnet/2_Names]\n  NAME00011=long key\n  host0001 = spaced\n  NameCount=1\n"
       "  Name0000=zero\n  Name01=short\n\n"},
      {"empty values, a zero byte and a lone carriage return",
       "[Jotnet/2_Names]\n  Name0001=\n  Host0001=\n  Port0001=\n  Name0002=" +
           std::string("a\0b", 3) + "\n  Host0002=c\rd\n  Port0002=\r\n\n"},
      {"header with text after it and leading spaces",
       "  [Jotnet/2_Names] kept\n  Name0001=Ann\n\n"},
      {"a tab before the header is no header", "\t[Jotnet/2_Names]\n  Name0001=Ann\n\n"},
      {"prefix of another section is no header",
       "[Jotnet/2_NamesOld]\n  Name0001=Old\n\n[Jotnet/2_Name]\n  Name0001=X\n\n"},
  };
}

struct NamesCase {
  const char* name;
  std::vector<StoredName> names;
};

// These lists are saved over each odd file. Empty texts matter because a save writes no key for
// them while the entry keeps its number, and texts with line ends or zero bytes must be treated
// alike by both ways of saving.
std::vector<NamesCase> NameLists() {
  return {
      {"empty list", {}},
      {"ordinary entries", {{"Ann Lee", "pc1", "6712"}, {"Bob", "pc2;pc3", "6711"}}},
      {"empty texts", {{"", "pc1", "6712"}, {"Bob", "", ""}, {"", "", ""}, {"Cy", "pc4", "1"}}},
      {"texts the profile cannot hold",
       {{"a\rb", "pc1", "1"}, {"Bob", "line\nend", "2\r"}, {std::string("z\0y", 3), "h", "3"}}},
      {"long texts",
       {{std::string(600, 'n'), std::string(1200, 'h'), "123456789"}, {"Bob", "pc2", "7"}}},
  };
}

std::vector<StoredName> ManyNames(int count) {
  std::vector<StoredName> names;
  for (int n = 1; n <= count; ++n) {
    // The port equals the one a load fills in when it does not read ports, so such a list compares
    // equal after a reload whether or not its ports were written.
    names.push_back({"Person " + std::to_string(n), "host" + std::to_string(n), "6711"});
  }
  return names;
}

class NameStoreTest : public testing::Test {
 protected:
  void Put(const std::optional<std::string>& content) {
    // Removing the file first makes nullopt mean that there is no file, even when an earlier case
    // in the same test left one.
    std::remove(dir_.FilePath(FILE_NAME).c_str());
    if (content) {
      dir_.WriteFile(FILE_NAME, *content);
    }
  }
  // Keeps a missing file (nullopt) distinct from an empty one (""), so two saves compare equal
  // only if they also agree on whether the file exists.
  std::optional<std::string> Stored() const {
    if (!dir_.Exists(FILE_NAME)) {
      return std::nullopt;
    }
    return dir_.ReadFile(FILE_NAME);
  }

  // Saves names both ways over the same file and expects the same bytes.
  void ExpectSameSave(const std::optional<std::string>& before,
                      const std::vector<StoredName>& names, bool writePorts) {
    Put(before);
    WriteStoredNamesByKey(names, writePorts);
    const std::optional<std::string> byKey = Stored();
    // The starting file has to be put back here; otherwise the second save would run over the
    // result of the first, and differences in handling the old content could stay hidden.
    Put(before);
    EXPECT_EQ(WriteStoredNames(names, writePorts), PROFILE_FOUND);
    EXPECT_EQ(Stored(), byKey);
    if (byKey) {
      // The function that builds the text without touching the disk must give the same bytes too.
      // It has no notion of a missing file, so nullopt is passed to it as empty text.
      EXPECT_EQ(StoredNamesSaveText(before.value_or(""), names, writePorts), *byKey);
    }
  }

  TempDir dir_;
};

TEST_F(NameStoreTest, OnePassLoadEqualsKeyByKeyOnOddFiles) {
  for (const OddFile& file : OddFiles()) {
    SCOPED_TRACE(file.name);
    Put(file.content);
    // Both settings are needed: with ports not read, an entry gets the default port even if the
    // file holds another one for it.
    for (const bool readPorts : {true, false}) {
      SCOPED_TRACE(readPorts ? "ports read" : "ports not read");
      EXPECT_EQ(ReadStoredNames(readPorts), ReadStoredNamesByKey(readPorts));
    }
  }
}

TEST_F(NameStoreTest, OneRewriteSaveEqualsKeyByKeyOnOddFiles) {
  for (const OddFile& file : OddFiles()) {
    SCOPED_TRACE(file.name);
    // Every file is combined with every list and both port settings, 22 * 5 * 2 = 220 comparisons,
    // so the traces name the file, the list and the setting of a failure.
    for (const NamesCase& names : NameLists()) {
      SCOPED_TRACE(names.name);
      for (const bool writePorts : {true, false}) {
        SCOPED_TRACE(writePorts ? "ports written" : "ports not written");
        ExpectSameSave(file.content, names.names, writePorts);
      }
    }
  }
}

TEST_F(NameStoreTest, AFullBookSavesAlikeOverAFullBookAndOverTwoSections) {
  // 1499 is the largest book a load returns, as the load test below shows with a file of 1600
  // entries. Saving it over 1600 also requires the surplus old keys to go.
  const std::vector<StoredName> names = ManyNames(1499);
  ExpectSameSave(SETTINGS + FullSection(1600) + "[Jotnet/2_6712]\n  Beep=No\n\n", names, true);
  // Here the names section occurs twice with the settings between them, and the longer list
  // replaces both.
  ExpectSameSave(FullSection(3) + SETTINGS + FullSection(40), names, false);
}

// Files and lists built at random from the pieces that matter to the two
// routines: headers of the section in any case, other sections, numbered
// keys of the three families, blank lines, comments, CRLF line ends, values
// that are empty or hold a carriage return, a last line without line feed.
class RandomBook {
 public:
  // The fixed seed makes a run of the same build draw the same files and lists again, so a failing
  // round can be repeated.
  explicit RandomBook(unsigned seed) : random_(seed) {}

  std::string File() {
    std::string text;
    const int lines = Pick(0, 24);
    for (int i = 0; i < lines; ++i) {
      text += Line();
      text += Pick(0, 5) == 0 ? "\r\n" : "\n";
    }
    // One file in four loses its last byte, the line feed. If that line ended in CRLF, a lone
    // carriage return remains at the end of the file. The check for empty text is required, since
    // pop_back on an empty string is undefined.
    if (Pick(0, 3) == 0 && !text.empty()) {
      text.pop_back();
    }
    return text;
  }

  std::vector<StoredName> Names() {
    std::vector<StoredName> names(Pick(0, 6));
    for (StoredName& name : names) {
      // Braces evaluate their elements from left to right, so the three draws have a fixed order.
      name = {Value(), Value(), Value()};
    }
    return names;
  }

 private:
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  std::string Value() {
    const char* const values[] = {"", "Ann", "Bob Lee", " x ", "a\rb", "=", "[y]"};
    // The upper bound is the last index of the table above, so a value added there is never drawn
    // until the bound is raised.
    return values[Pick(0, 6)];
  }

  // Draws 0 to 3 give headers, blank lines and comments; the other six of ten give a key line.
  // Headers can therefore turn up anywhere, and the section may be repeated, cut by a blank line
  // or absent.
  std::string Line() {
    switch (Pick(0, 9)) {
      case 0:
        return "[Jotnet/2_Names]";
      case 1:
        return Pick(0, 1) == 0 ? "  [jotnet/2_names] x" : "[Jotnet/2]";
      case 2:
        return "";
      case 3:
        return "; Name0001=c";
      default: {
        const char* const families[] = {"Name", "Host", "Port", "NAME", "host"};
        // Numbers from 0 to 4 are few enough that duplicates, gaps and keys out of order come up
        // often in at most 24 lines.
        std::string key = Numbered(families[Pick(0, 4)], Pick(0, 4));
        // About one key line in seven lacks its '=', and half of them are not indented.
        return (Pick(0, 1) == 0 ? "  " : "") + key + (Pick(0, 6) == 0 ? "" : "=") + Value();
      }
    }
  }

  std::mt19937 random_;
};

TEST_F(NameStoreTest, RandomFilesLoadAndSaveAlike) {
  RandomBook book(20260704);
  for (int round = 0; round < 300; ++round) {
    const std::string file = book.File();
    const std::vector<StoredName> names = book.Names();
    const bool ports = round % 2 == 0;
    // The generated file goes into the trace because it exists nowhere else once the test has
    // ended.
    SCOPED_TRACE(testing::Message() << "round " << round << " file:\n" << file);
    Put(file);
    // A differing load ends the test at once, so the first bad round is the one shown. The load
    // leaves nothing for the next step to rely on, since ExpectSameSave puts the file in place
    // itself.
    ASSERT_EQ(ReadStoredNames(ports), ReadStoredNamesByKey(ports));
    ExpectSameSave(file, names, ports);
  }
}

struct LoadCase {
  const char* name;
  std::string file;
  bool readPorts;
  std::vector<StoredName> expected;
};

// A missing host loads as empty text and a missing port as 6711. Overlong values are cut, not
// rejected: names and hosts to 511 characters and the port to seven, so 123456789 loads as
// 1234567.
TEST_F(NameStoreTest, LoadStopsAtTheFirstMissingNameAndFillsDefaults) {
  const LoadCase cases[] = {
      {"gap: entry 4 is not loaded",
       "[Jotnet/2_Names]\n  Name0001=A\n  Name0002=B\n  Name0004=D\n\n",
       true,
       {{"A", "", "6711"}, {"B", "", "6711"}}},
      {"ports not read while Default6711 is on",
       "[Jotnet/2_Names]\n  Name0001=A\n  Host0001=a\n  Port0001=99\n\n",
       false,
       {{"A", "a", "6711"}}},
      {"ports read while it is off",
       "[Jotnet/2_Names]\n  Name0001=A\n  Port0001=99\n  Name0002=B\n\n",
       true,
       {{"A", "", "99"}, {"B", "", "6711"}}},
      {"values cut to the buffers",
       "[Jotnet/2_Names]\n  Name0001=" + std::string(600, 'n') +
           "\n  Host0001=" + std::string(600, 'h') + "\n  Port0001=123456789\n\n",
       true,
       {{std::string(511, 'n'), std::string(511, 'h'), "1234567"}}},
  };
  for (const LoadCase& test : cases) {
    SCOPED_TRACE(test.name);
    Put(test.file);
    EXPECT_EQ(ReadStoredNames(test.readPorts), test.expected);
  }
  Put(FullSection(1600));
  const std::vector<StoredName> loaded = ReadStoredNames(true);
  // The load stops at 1499 entries although the file holds 1600 without a gap. The size is
  // asserted first because back() on an empty vector is undefined.
  ASSERT_EQ(loaded.size(), 1499u);
  EXPECT_EQ(loaded.back(), (StoredName{"Person 1499", "host1499.example", "7499"}));
}

TEST_F(NameStoreTest, SaveRenumbersAtTheEndAndEndsWithNameCount) {
  Put("[Jotnet/2_Names]\n  Name0001=Old\n\n[Jotnet/2]\n  Beep=Yes\n");
  // The old section stood first; the save drops it together with its blank line and appends the
  // new one after the remaining text. The second entry has only a host, so Host0002 is its only
  // key, yet NameCount is 2.
  ASSERT_EQ(WriteStoredNames({{"Ann", "pc1", "6712"}, {"", "pc2", ""}}, true), PROFILE_FOUND);
  EXPECT_EQ(*Stored(),
            "[Jotnet/2]\n  Beep=Yes\n[Jotnet/2_Names]\n  Name0001=Ann\n  Host0001=pc1\n"
            "  Port0001=6712\n  Host0002=pc2\n  NameCount=2\n\n");
  // An empty list still leaves the section in place, with its header and a count of 0.
  ASSERT_EQ(WriteStoredNames({}, false), PROFILE_FOUND);
  EXPECT_EQ(*Stored(), "[Jotnet/2]\n  Beep=Yes\n[Jotnet/2_Names]\n  NameCount=0\n\n");
}

// The file size limit stands in for a full disk, and holds for root too.
TEST_F(NameStoreTest, AFailedRewriteLeavesTheFileAndReportsIt) {
  const std::string before = SETTINGS + "[Jotnet/2_Names]\n  Name0001=Ann\n\n";
  Put(before);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Exceeding the limit raises SIGXFSZ, which ends the process by default. With the signal
  // ignored, the write fails with an error that the code under test can report.
  const auto savedHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // The limit leaves 16 bytes beyond the old content, far too few for twenty entries. Only the
  // soft limit is lowered, so the process may raise it again without privileges.
  small.rlim_cur = before.size() + 16;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const int result = WriteStoredNames(ManyNames(20), true);
  // The limit covers every file this process writes, so it is lifted before the checks, whose
  // failure messages may themselves go to a file.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, savedHandler);
  EXPECT_EQ(result, PROFILE_NO_FILE);
  EXPECT_EQ(*Stored(), before);
}

// A copy on another port writing its settings while this one saves the
// book: the lock around the one rewrite keeps every write of both.
TEST_F(NameStoreTest, SavesAndConcurrentSettingWritesLoseNothing) {
  const std::string path = dir_.FilePath(FILE_NAME);
  constexpr int WRITES = 150;
  // The thread holds a reference to path, which must outlive it; the join below comes before path
  // goes out of scope.
  std::thread other([&path] {
    for (int i = 0; i < WRITES; ++i) {
      ProfileWrite("Jotnet/2_6712", ("Key" + std::to_string(i)).c_str(), "v", path.c_str());
    }
  });
  const std::vector<StoredName> names = ManyNames(50);
  for (int i = 0; i < 40; ++i) {
    ASSERT_EQ(WriteStoredNames(names, i % 2 == 0), PROFILE_FOUND);
  }
  // Reading starts only after the join, when all 150 keys have been written and none can still be
  // on its way.
  other.join();
  for (int i = 0; i < WRITES; ++i) {
    char value[8];
    EXPECT_EQ(ProfileRead("Jotnet/2_6712", ("Key" + std::to_string(i)).c_str(), "", value,
                          sizeof value, path.c_str()),
              PROFILE_FOUND)
        << i;
  }
  // The last save, with i = 39, writes no ports, so the load must not expect any. It fills in
  // 6711, the port every entry of the list has, and the lists compare equal.
  EXPECT_EQ(ReadStoredNames(false), names);
}

}  // namespace
