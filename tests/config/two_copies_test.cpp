// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Two copies of the program on different ports share one program folder and
// so one profile. Round after round each opens its configuration window,
// changes something on four pages and presses Done at the same moment as
// the other. Afterwards each copy's section holds exactly its own changes,
// the sections of copies that do not run are untouched, and the address
// book is one whole book: that of whichever copy saved it last.
//
// Each copy is this test program run once more (TwoCopiesChild.RunsOneCopy)
// with a window system of its own, driven by the parent through a pipe
// pair: the parent lets both open and change their windows, then sends both
// the Done command back to back, waits until both have closed, and reads
// the profile.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "settings/profile.h"
#include "settings/settings.h"
#include "settings/startup_values.h"
#include "tests/config/config_fixture.h"
#include "tests/config/copy_process.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using config_test::Keys;

// Enough rounds that the two closes' rewrites overlap many times over.
constexpr int ROUNDS = 20;
// Generous, for a copy under the sanitizers on a busy machine.
constexpr std::chrono::milliseconds ANSWER_DEADLINE = 120s;

constexpr const char* ROLE_VARIABLE = "JOTNET_COPY_ROLE";
constexpr const char* FOLDER_VARIABLE = "JOTNET_COPY_FOLDER";
constexpr const char* CHILD_TEST = "TwoCopiesChild.RunsOneCopy";

// The parent's commands and the child's answers.
constexpr char OPEN = 'o';  // Open the window and make this round's changes.
constexpr char DONE = 'd';  // Press Done.
constexpr char QUIT = 'q';
constexpr const char* READY = "ready";
constexpr const char* CLOSED = "closed ";  // Followed by the split bar's setting.

// What tells the copies apart: the port that names its section, and the
// values it chooses in each round.
struct CopyRole {
  const char* role;
  const char* port;
  int frequencyBase;
  int clearAutoBase;
  int entryPortBase;
};

constexpr CopyRole ROLES[] = {{"A", "6712", 1000, 0, 7000}, {"B", "6713", 2000, 100, 8000}};
constexpr std::size_t COPIES = std::size(ROLES);

std::string SectionOf(const CopyRole& copy) {
  return std::string("Jotnet/2_") + copy.port;
}

const CopyRole* RoleFromEnvironment() {
  const char* role = std::getenv(ROLE_VARIABLE);
  for (const CopyRole& copy : ROLES) {
    if (role != nullptr && std::string(role) == copy.role) {
      return &copy;
    }
  }
  return nullptr;
}

struct Entry {
  std::string name;
  std::string host;
  std::string port;
  bool operator==(const Entry& other) const {
    return name == other.name && host == other.host && port == other.port;
  }
};

std::ostream& operator<<(std::ostream& out, const Entry& entry) {
  return out << "{" << entry.name << " | " << entry.host << " | " << entry.port << "}";
}

using Book = std::vector<Entry>;

const Book INITIAL_BOOK = {{"Ann Lee", "ann.example", "6711"}, {"Bo Li", "10.0.0.2", "6799"}};

// What a copy changes in one round (counted from 1).
struct RoundChanges {
  std::string myName;
  bool closeAfterSend;  // The box is clicked every round, so it is on in odd rounds.
  int frequency;
  int clearAuto;
  std::string autoText;  // As typed; "\n" is the Enter key.
  Entry added;
};

RoundChanges ChangesOf(const CopyRole& copy, int round) {
  const std::string role = copy.role;
  const std::string number = std::to_string(round);
  return {"Copy " + role + " round " + number,
          round % 2 == 1,
          copy.frequencyBase + round,
          copy.clearAutoBase + round,
          role + " away " + number + "\nback soon",
          {role + " " + number, "copy" + role + "-" + number + ".example",
           std::to_string(copy.entryPortBase + round)}};
}

// The text with every line break typed (Enter) replaced: by "\r\n" in
// memory, by "~^" in the profile.
std::string WithLineEnds(const std::string& typed, const std::string& lineEnd) {
  std::string text;
  for (const char c : typed) {
    text += c == '\n' ? lineEnd : std::string(1, c);
  }
  return text;
}

std::string KeyLine(const std::string& key, const std::string& value) {
  return "  " + key + "=" + value;
}

std::string NumberedKey(const char* family, std::size_t number) {
  char key[32];
  std::snprintf(key, sizeof key, "%s%04zu", family, number);
  return key;
}

std::vector<std::string> BookLines(const Book& book) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < book.size(); ++i) {
    lines.push_back(KeyLine(NumberedKey("Name", i + 1), book[i].name));
    lines.push_back(KeyLine(NumberedKey("Host", i + 1), book[i].host));
    lines.push_back(KeyLine(NumberedKey("Port", i + 1), book[i].port));
  }
  lines.push_back(KeyLine("NameCount", std::to_string(book.size())));
  return lines;
}

// The settings a copy starts with: its pages' fields all enabled (Auto
// Reply on, so its text can be typed; Beep on, for the pitch), the book
// kept unsorted and as typed, with the ports of its entries.
std::vector<std::string> CopySettingLines(const CopyRole& copy) {
  const std::string role = copy.role;
  return {KeyLine("MyName", "Copy " + role),
          KeyLine("DebugLog", "No"),
          KeyLine("Beep", "Yes"),
          KeyLine("Frequency", std::to_string(copy.frequencyBase)),
          KeyLine("CloseAfterSend", "No"),
          KeyLine("ClearAuto", std::to_string(copy.clearAutoBase)),
          KeyLine("AutoReply", "Yes"),
          KeyLine("AutoText", role + " out"),
          KeyLine("SortNameList", "No"),
          KeyLine("LastNameFirst", "No"),
          KeyLine("Default6711", "No"),
          KeyLine("ReverseLookup", "No")};
}

// The sections of the copies on ports that do not run here; they must come
// through every rewrite as they were, comments included.
const std::vector<std::string> USUAL_PORT_LINES = {
    "; the copy on the usual port", KeyLine("MyName", "Usual Copy"), KeyLine("Beep", "No")};
const std::string RESTING_SECTION = "Jotnet/2_6799";
const std::vector<std::string> RESTING_LINES = {KeyLine("MyName", "Resting Copy"),
                                                "; kept as it is", KeyLine("Frequency", "440")};

std::string SectionText(const std::string& name, const std::vector<std::string>& lines) {
  std::string text = "[" + name + "]\n";
  for (const std::string& line : lines) {
    text += line + "\n";
  }
  return text + "\n";
}

std::string InitialProfile() {
  return SectionText("Jotnet/2", USUAL_PORT_LINES) +
         SectionText(SectionOf(ROLES[0]), CopySettingLines(ROLES[0])) +
         SectionText(SectionOf(ROLES[1]), CopySettingLines(ROLES[1])) +
         SectionText(NAMES_SECTION, BookLines(INITIAL_BOOK)) +
         SectionText(RESTING_SECTION, RESTING_LINES);
}

// A profile file read strictly: every line must be a section header, a key
// line as the program writes it ("  key=value"), a comment or a blank line.
struct Section {
  std::string name;
  std::vector<std::string> lines;  // Key lines and comments, in file order.
};

struct ParsedProfile {
  std::vector<Section> sections;
  std::vector<std::string> faults;

  const Section* Find(const std::string& name) const {
    for (const Section& section : sections) {
      if (section.name == name) {
        return &section;
      }
    }
    return nullptr;
  }
};

bool IsKeyLine(const std::string& line) {
  const std::size_t equals = line.find('=');
  return line.rfind("  ", 0) == 0 && equals != std::string::npos && equals > 2 && line[2] != ' ';
}

std::string KeyOf(const std::string& keyLine) {
  return keyLine.substr(2, keyLine.find('=') - 2);
}

std::string ValueOf(const std::string& keyLine) {
  return keyLine.substr(keyLine.find('=') + 1);
}

// Adds line to the last section, or says why it does not belong there.
void TakeSectionLine(const std::string& line, int number, ParsedProfile* parsed,
                     std::set<std::string>* sectionKeys) {
  const bool comment = line[0] == ';';
  if ((!comment && !IsKeyLine(line)) || parsed->sections.empty()) {
    parsed->faults.push_back("line " + std::to_string(number) + " is out of place: " + line);
    return;
  }
  if (!comment && !sectionKeys->insert(KeyOf(line)).second) {
    parsed->faults.push_back("key " + KeyOf(line) + " twice in " + parsed->sections.back().name);
  }
  parsed->sections.back().lines.push_back(line);
}

ParsedProfile ParseProfile(const std::string& text) {
  ParsedProfile parsed;
  if (text.empty() || text.back() != '\n') {
    parsed.faults.push_back("the file is empty or does not end with a line end");
  }
  if (text.find_first_of(std::string("\r\0", 2)) != std::string::npos) {
    parsed.faults.push_back("the file holds a carriage return or a zero byte");
  }
  std::istringstream in(text);
  std::set<std::string> sectionKeys;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (line.empty()) {
      continue;
    }
    if (line.front() == '[' && line.back() == ']') {
      const std::string name = line.substr(1, line.size() - 2);
      if (parsed.Find(name) != nullptr) {
        parsed.faults.push_back("section " + name + " twice");
      }
      parsed.sections.push_back({name, {}});
      sectionKeys.clear();
      continue;
    }
    TakeSectionLine(line, number, &parsed, &sectionKeys);
  }
  return parsed;
}

std::optional<std::vector<std::string>> LinesOf(const ParsedProfile& profile,
                                                const std::string& name) {
  const Section* section = profile.Find(name);
  return section == nullptr ? std::nullopt : std::optional(section->lines);
}

std::optional<Keys> KeysOf(const ParsedProfile& profile, const std::string& name) {
  const Section* section = profile.Find(name);
  if (section == nullptr) {
    return std::nullopt;
  }
  Keys keys;
  for (const std::string& line : section->lines) {
    if (IsKeyLine(line)) {
      keys[KeyOf(line)] = ValueOf(line);
    }
  }
  return keys;
}

// A copy's section after it closed its window in round: what it started
// with, and the values of this round for every key the close wrote.
Keys ExpectedKeys(const CopyRole& copy, int round, const std::string& split) {
  const std::optional<Keys> initial = KeysOf(ParseProfile(InitialProfile()), SectionOf(copy));
  Keys keys = initial.value_or(Keys());
  const RoundChanges changes = ChangesOf(copy, round);
  keys["MyName"] = changes.myName;
  keys["CloseAfterSend"] = changes.closeAfterSend ? "Yes" : "No";
  keys["Frequency"] = std::to_string(changes.frequency);
  keys["ClearAuto"] = std::to_string(changes.clearAuto);
  keys["AutoText"] = WithLineEnds(changes.autoText, "~^");
  // The split bar's place is in pixels of the list the copy showed; the
  // copy tells it.
  keys["SplitPercentConfig"] = split;
  return keys;
}

// The book in the names section, which must be whole: entries numbered
// from 1 without a gap, each with its name, host and port in that order,
// then NameCount with their number, and nothing else.
testing::AssertionResult ReadBook(const Section& section, Book* book) {
  book->clear();
  const std::vector<std::string>& lines = section.lines;
  std::size_t at = 0;
  const auto take = [&](const std::string& key, std::string* value) {
    if (at >= lines.size() || !IsKeyLine(lines[at]) || KeyOf(lines[at]) != key) {
      return false;
    }
    *value = ValueOf(lines[at++]);
    return true;
  };
  for (Entry entry; take(NumberedKey("Name", book->size() + 1), &entry.name);) {
    if (!take(NumberedKey("Host", book->size() + 1), &entry.host) ||
        !take(NumberedKey("Port", book->size() + 1), &entry.port)) {
      return testing::AssertionFailure() << "entry " << book->size() + 1 << " is not whole";
    }
    book->push_back(entry);
  }
  std::string count;
  if (!take("NameCount", &count) || count != std::to_string(book->size()) || at != lines.size()) {
    return testing::AssertionFailure()
           << "after " << book->size() << " whole entries the section goes on with line "
           << (at < lines.size() ? lines[at] : std::string("<end>"));
  }
  return testing::AssertionSuccess();
}

Book WithEntry(Book book, const Entry& entry) {
  book.push_back(entry);
  return book;
}

// Checks the profile after both copies closed their windows in round; the
// book that one of them saved becomes *book.
void CheckRound(const std::string& text, int round, const std::string (&splits)[COPIES],
                Book* book) {
  const ParsedProfile profile = ParseProfile(text);
  ASSERT_EQ(profile.faults, std::vector<std::string>()) << text;
  for (std::size_t i = 0; i < COPIES; ++i) {
    EXPECT_EQ(KeysOf(profile, SectionOf(ROLES[i])), ExpectedKeys(ROLES[i], round, splits[i]))
        << "the section of copy " << ROLES[i].role;
  }
  EXPECT_EQ(LinesOf(profile, "Jotnet/2"), USUAL_PORT_LINES);
  EXPECT_EQ(LinesOf(profile, RESTING_SECTION), RESTING_LINES);
  EXPECT_EQ(profile.sections.size(), ParseProfile(InitialProfile()).sections.size())
      << "no section lost or added";
  const Section* names = profile.Find(NAMES_SECTION);
  ASSERT_NE(names, nullptr);
  Book stored;
  ASSERT_TRUE(ReadBook(*names, &stored)) << text;
  const Book savedByA = WithEntry(*book, ChangesOf(ROLES[0], round).added);
  const Book savedByB = WithEntry(*book, ChangesOf(ROLES[1], round).added);
  ASSERT_TRUE(stored == savedByA || stored == savedByB)
      << "stored " << testing::PrintToString(stored) << "\nA saved "
      << testing::PrintToString(savedByA) << "\nB saved " << testing::PrintToString(savedByB);
  *book = stored;
}

TEST(TwoCopies, EachKeepsItsOwnChangesAndTheBookStaysWhole) {
  TempDir folder;
  folder.WriteFile("Jotnet2.INI", InitialProfile());
  copy_process::ChildCopy copies[COPIES];
  for (std::size_t i = 0; i < COPIES; ++i) {
    ASSERT_TRUE(copies[i].Start({std::string("--gtest_filter=") + CHILD_TEST},
                                {std::string(ROLE_VARIABLE) + "=" + ROLES[i].role,
                                 std::string(FOLDER_VARIABLE) + "=" + folder.Path()}));
  }
  Book book = INITIAL_BOOK;
  for (int round = 1; round <= ROUNDS; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    // Both windows are open with their changes made before either closes.
    for (auto& copy : copies) {
      ASSERT_TRUE(copy.Send(OPEN));
    }
    for (auto& copy : copies) {
      ASSERT_EQ(copy.ReadLine(ANSWER_DEADLINE), READY);
    }
    for (auto& copy : copies) {
      ASSERT_TRUE(copy.Send(DONE));
    }
    std::string splits[COPIES];
    for (std::size_t i = 0; i < COPIES; ++i) {
      const std::optional<std::string> answer = copies[i].ReadLine(ANSWER_DEADLINE);
      ASSERT_TRUE(answer && answer->rfind(CLOSED, 0) == 0) << "copy " << ROLES[i].role;
      splits[i] = answer->substr(std::string(CLOSED).size());
    }
    ASSERT_NO_FATAL_FAILURE(CheckRound(folder.ReadFile("Jotnet2.INI"), round, splits, &book));
  }
  for (auto& copy : copies) {
    ASSERT_TRUE(copy.Send(QUIT));
  }
  for (std::size_t i = 0; i < COPIES; ++i) {
    EXPECT_EQ(copies[i].Wait(ANSWER_DEADLINE), std::optional<int>(0))
        << "copy " << ROLES[i].role << " ended with a failure";
  }
}

// One copy, as the parent test drives it; skipped when run on its own.
class TwoCopiesChild : public config_test::ConfigTest {
 protected:
  // Replaces a field's text as the user does: all selected, erased, typed.
  static void TypeOver(HWND page, ULONG id, const std::string& text) {
    QWidget* widget = config_test::Widget(page, id);
    ASSERT_NE(widget, nullptr) << "control " << id;
    if (auto* line = qobject_cast<QLineEdit*>(widget)) {
      line->selectAll();
    } else if (auto* editor = qobject_cast<QPlainTextEdit*>(widget)) {
      editor->selectAll();
    }
    QKeyEvent erase(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(widget, &erase);
    config_test::Type(widget, text);
  }

  void MakeChanges(const RoundChanges& changes) {
    TypeOver(Page(DLG_USER_PAGE), USER_NAME, changes.myName);
    const HWND setup = Page(DLG_SETUP_PAGE);
    config_test::Click(setup, SETUP_CLOSE_AFTER_SEND);
    config_test::TurnSpin(setup, SETUP_FREQUENCY, changes.frequency);
    config_test::TurnSpin(setup, SETUP_CLEAR_AUTO, changes.clearAuto);
    TypeOver(Page(DLG_AUTOREPLY_PAGE), AUTO_PAGE_TEXT, changes.autoText);
    const HWND names = Page(DLG_NAMES_PAGE);
    TypeOver(names, NAMES_NAME, changes.added.name);
    TypeOver(names, NAMES_HOST, changes.added.host);
    TypeOver(names, NAMES_PORT, changes.added.port);
    WinSendMsg(names, WM_COMMAND, MPFROMSHORT(NAMES_ADD), MPVOID);
  }

  static void ExpectInMemory(const RoundChanges& changes) {
    EXPECT_EQ(SettingValue(SET_MY_NAME), changes.myName);
    EXPECT_EQ(SettingValue(SET_CLOSE_AFTER_SEND), changes.closeAfterSend ? "Yes" : "No");
    EXPECT_EQ(SettingValue(SET_FREQUENCY), std::to_string(changes.frequency));
    EXPECT_EQ(SettingValue(SET_CLEAR_AUTO), std::to_string(changes.clearAuto));
    EXPECT_EQ(SettingValue(SET_AUTO_TEXT), WithLineEnds(changes.autoText, "\r\n"));
  }
};

TEST_F(TwoCopiesChild, RunsOneCopy) {
  const CopyRole* copy = RoleFromEnvironment();
  const char* folder = std::getenv(FOLDER_VARIABLE);
  copy_process::ParentChannel parent;
  if (copy == nullptr || folder == nullptr || !parent.Open()) {
    GTEST_SKIP() << "runs only as a copy that TwoCopies starts";
  }
  const std::string dir = folder;
  SetStartupValues(StartupValues{dir, dir + "Jotnet2.INI", copy->port, SectionOf(*copy)});
  ReadAllSettings();
  for (int round = 1; parent.NextCommand() == OPEN; ++round) {
    SCOPED_TRACE(testing::Message() << "copy " << copy->role << ", round " << round);
    const RoundChanges changes = ChangesOf(*copy, round);
    OpenConfig();
    ASSERT_NO_FATAL_FAILURE(MakeChanges(changes));
    ASSERT_TRUE(parent.Answer(READY));
    ASSERT_EQ(parent.NextCommand(), DONE);
    ASSERT_TRUE(PressDone());
    ExpectInMemory(changes);
    ASSERT_TRUE(parent.Answer(CLOSED + SettingValue(SET_SPLIT_PERCENT_CONFIG)));
  }
}

}  // namespace
