// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The Auto Reply page: the switch and the options it enables, and the
// reply text, held with real line breaks in memory and coded on one line
// in the profile.
#include "tests/config/config_fixture.h"

namespace {

using config_test::Click;
using config_test::ConfigTest;
using config_test::PageCase;
using config_test::PageTable;

// Drives the Auto Reply page through its controls and compares what the controls show, what memory
// holds and what the profile file holds. The table rows go through PageTable::Run, which stores
// settings, opens the window, acts on the page, presses Done and compares the keys that changed.
// The AutoReplyText tests follow the reply text alone through the same close and then through a
// simulated restart, because memory and profile keep it in different forms.
constexpr ULONG OPTION_CONTROLS[] = {AUTO_PAGE_OPTIONS_GROUP, AUTO_PAGE_VERSION, AUTO_PAGE_TIME,
                                     AUTO_PAGE_NAME, AUTO_PAGE_TEXT};

// Builds the enabledAfter list of a PageCase with one state for all the option controls. The
// Enable box is not among them, as it is the switch they follow.
std::vector<std::pair<ULONG, bool>> OptionsEnabled(bool enabled) {
  std::vector<std::pair<ULONG, bool>> controls;
  for (ULONG id : OPTION_CONTROLS) {
    controls.emplace_back(id, enabled);
  }
  return controls;
}

class AutoReplyPage : public PageTable {};

TEST_P(AutoReplyPage, SavesOnlyWhatTheUserChanged) {
  // A failed ASSERT inside Run leaves only Run, so code added after this call would still execute.
  Run();
}

// An empty last list demands that the close changed no key. In the first row "y" and "1" count as
// on, "No" and "no" as off, and Done must leave these spellings as they are, not rewrite them as
// Yes and No.
const PageCase AUTO_REPLY_PAGE_CASES[] = {
    {"Untouched",
     DLG_AUTOREPLY_PAGE,
     {{SET_AUTO_REPLY, "y"},
      {SET_AUTO_VERSION, "No"},
      {SET_AUTO_TIME, "1"},
      {SET_AUTO_NAME, "no"},
      {SET_AUTO_TEXT, "Out~^Back"}},
     [](HWND page) { EXPECT_EQ(config_test::Text(page, AUTO_PAGE_TEXT), "Out\r\nBack"); },
     {{AUTO_PAGE_ENABLE, true},
      {AUTO_PAGE_VERSION, false},
      {AUTO_PAGE_TIME, true},
      {AUTO_PAGE_NAME, false}},
     OptionsEnabled(true),
     {}},
    {"Stored off opens with the options and the text disabled",
     DLG_AUTOREPLY_PAGE,
     {{SET_AUTO_REPLY, "No"}},
     nullptr,
     {{AUTO_PAGE_ENABLE, false}},
     OptionsEnabled(false),
     {}},
    {"Checking Enable enables the options and saves no text",
     DLG_AUTOREPLY_PAGE,
     {{SET_AUTO_REPLY, "No"}, {SET_AUTO_TEXT, "Out"}},
     [](HWND page) { Click(page, AUTO_PAGE_ENABLE); },
     {},
     OptionsEnabled(true),
     {{"AutoReply", "Yes"}}},
    {"Unchecking Enable disables the options",
     DLG_AUTOREPLY_PAGE,
     {{SET_AUTO_REPLY, "Yes"}},
     [](HWND page) { Click(page, AUTO_PAGE_ENABLE); },
     {},
     OptionsEnabled(false),
     {{"AutoReply", "No"}}},
    {"Options clicked save their new state, one clicked twice too",
     DLG_AUTOREPLY_PAGE,
     {{SET_AUTO_REPLY, "Yes"},
      {SET_AUTO_VERSION, "Yes"},
      {SET_AUTO_TIME, "Yes"},
      {SET_AUTO_NAME, "y"}},
     [](HWND page) {
       Click(page, AUTO_PAGE_VERSION);
       Click(page, AUTO_PAGE_TIME);
       // Two clicks bring the box back to on, yet the key is expected among the written ones: the
       // stored "y" becomes "No" after the first click and "Yes" after the second, which differs
       // from "y" as text.
       Click(page, AUTO_PAGE_NAME);
       Click(page, AUTO_PAGE_NAME);
     },
     {},
     {},
     {{"AutoVersion", "No"}, {"AutoTime", "No"}, {"AutoName", "Yes"}}},
};

// CaseName drops all but letters and digits from the label, so two labels must differ in more than
// blanks or punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, AutoReplyPage, testing::ValuesIn(AUTO_REPLY_PAGE_CASES),
                         config_test::CaseName);

class AutoReplyText : public ConfigTest {
 protected:
  // The settings must be in memory before the window opens, as the page is filled from them. Gives
  // 0 when the notebook has no such page.
  HWND OpenPage(const std::string& stored) {
    Start({{SET_AUTO_REPLY, "Yes"}, {SET_AUTO_TEXT, stored}});
    OpenConfig();
    return Page(DLG_AUTOREPLY_PAGE);
  }

  // The next start of the program reads the setting anew.
  void Restart() {
    // Clearing first makes sure that a value seen afterwards came from the profile and is not left
    // over from the close.
    ClearAllSettings();
    ReadAllSettings();
  }

  // Null when the control is missing or is not a plain text editor. The pointer belongs to the
  // page and must not be used after Done has closed the window.
  static QPlainTextEdit* Editor(HWND page) {
    return qobject_cast<QPlainTextEdit*>(config_test::Widget(page, AUTO_PAGE_TEXT));
  }
};

// What the user types (or, for texts too long to type, what the field
// holds), what the close stores in memory and in the profile, and what the
// next start reads back.
TEST_F(AutoReplyText, TextIsStoredCodedAndComesBackWithItsLineBreaks) {
  // With the break held as "\r\n" this is 254 + 2 + 1 = 257 bytes. A cut at 255 would leave a lone
  // "\r" at the end, so the whole break goes and 254 bytes stay.
  const std::string longBreaks = std::string(254, 'x') + "\ny";
  // 255 characters in the editor but 256 bytes once the break is "\r\n", so one "y" is lost: 200 +
  // 2 + 53 = 255.
  const std::string twoLines = std::string(200, 'x') + "\n" + std::string(54, 'y');
  const std::string twoLinesKept = std::string(200, 'x') + "\r\n" + std::string(53, 'y');
  std::string utf8 = "ab";
  for (int i = 0; i < 127; ++i) {
    utf8 += "\u00e9";
  }
  std::string utf8Kept = "ab";
  for (int i = 0; i < 126; ++i) {
    utf8Kept += "\u00e9";
  }
  const struct {
    const char* label;
    std::string stored;
    std::string typed;
    bool typedByKeys;
    std::string memory;
    // No value means that the key must be absent from the profile, which is not the same as a key
    // with empty text.
    std::optional<std::string> file;
    // Kept apart from memory because "~" and "^" stand for "\r" and "\n" in the profile. Typed
    // marks look just like coded breaks there, so "a~b^c" is read back as "a\rb\nc".
    std::string nextStart;
  } cases[] = {
      {"two lines", "", "Away\nBack at 3", true, "Away\r\nBack at 3", "Away~^Back at 3",
       "Away\r\nBack at 3"},
      {"marks typed come back as line ends", "", "a~b^c", true, "a~b^c", "a~b^c", "a\rb\nc"},
      {"emptied field removes the key", "Gone", "", true, "", std::nullopt, ""},
      {"a full field of 255 bytes is kept whole", "", std::string(255, 'z'), true,
       std::string(255, 'z'), std::string(255, 'z'), std::string(255, 'z')},
      {"a full field with a line break keeps 255 bytes", "", twoLines, false, twoLinesKept,
       std::string(200, 'x') + "~^" + std::string(53, 'y'), twoLinesKept},
      {"a full field cut where its last line break would split", "", longBreaks, false,
       std::string(254, 'x'), std::string(254, 'x'), std::string(254, 'x')},
      {"a full field cut at a character", "", utf8, false, utf8Kept, utf8Kept, utf8Kept},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.label);
    const HWND page = OpenPage(row.stored);
    QPlainTextEdit* editor = Editor(page);
    ASSERT_NE(editor, nullptr);
    if (row.typedByKeys) {
      // Emptying the field by a key press counts as the user's change. The row that types nothing
      // depends on it, since Type sends no key for an empty text.
      editor->selectAll();
      QKeyEvent erase(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
      QApplication::sendEvent(editor, &erase);
      config_test::Type(editor, row.typed);
    } else {
      WinSetDlgItemText(page, AUTO_PAGE_TEXT, row.typed.c_str());
      // Text set by the program is not a user's edit, so the changed flag is raised by hand;
      // without it the close would have no reason to save the text.
      WinSendDlgItemMsg(page, AUTO_PAGE_TEXT, MLM_SETCHANGED, MPFROMLONG(1), MPVOID);
    }
    ASSERT_TRUE(PressDone());
    // Memory and file are compared before Restart, which replaces what the close left in memory.
    EXPECT_EQ(SettingValue(SET_AUTO_TEXT), row.memory);
    EXPECT_EQ(StoredSetting(SET_AUTO_TEXT), row.file);
    Restart();
    EXPECT_EQ(SettingValue(SET_AUTO_TEXT), row.nextStart);
  }
}

TEST_F(AutoReplyText, TwoLinesShowAsTwoLinesAtTheNextOpening) {
  HWND page = OpenPage("");
  config_test::Type(Editor(page), "Away\nBack at 3");
  ASSERT_TRUE(PressDone());
  Restart();
  OpenConfig();
  // The first page went with its window, so the page and its editor are looked up again.
  page = Page(DLG_AUTOREPLY_PAGE);
  // Two blocks show that "\r\n" came back as one line break, not as two with an empty line
  // between. The editor itself reports the break as "\n".
  EXPECT_EQ(Editor(page)->blockCount(), 2);
  EXPECT_EQ(Editor(page)->toPlainText().toStdString(), "Away\nBack at 3");
}

TEST_F(AutoReplyText, TheUserTypesAtMost255Bytes) {
  const HWND page = OpenPage("");
  // The field takes the first 255 key presses and ignores the other 45.
  config_test::Type(Editor(page), std::string(300, 'z'));
  EXPECT_EQ(config_test::Text(page, AUTO_PAGE_TEXT), std::string(255, 'z'));
}

TEST_F(AutoReplyText, ClosingWithoutTouchingTheTextWritesNoText) {
  const HWND page = OpenPage("Out");
  // Changes another option, so the close has something to save while the text stays untouched.
  Click(page, AUTO_PAGE_VERSION);
  ASSERT_TRUE(PressDone());
  EXPECT_EQ(StoredSetting(SET_AUTO_TEXT), "Out");
  // Counts the log lines instead of looking for one, so a repeated line fails as well.
  EXPECT_EQ(program_copy::CountOccurrences(DebugLog(), "Closing O_AUTO"), 1);
}

}  // namespace
