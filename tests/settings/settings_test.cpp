// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The settings table, the start-up read and the in-memory copies.
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <thread>

#include "settings/profile.h"
#include "settings/startup_values.h"
#include "tests/support/temp_dir.h"

namespace {

// The settings functions work on state shared by the whole process, so the copies are cleared both
// before and after each test to keep values from leaking between tests. ReadAllSettings takes no
// path, yet it reads the Jotnet2.INI that a test writes through dir_. As a member, dir_ exists
// before the constructor body runs and outlives the destructor body.
class SettingsTest : public testing::Test {
 protected:
  SettingsTest() { ClearAllSettings(); }
  ~SettingsTest() override { ClearAllSettings(); }

  TempDir dir_;
};

TEST_F(SettingsTest, FreshStartGivesTheDefaults) {
  ReadAllSettings();
  // The loop skips Socket, index 0, because its in-memory copy is ListenPort and is checked
  // separately as a number.
  for (int index = SET_MY_NAME; index < SETTING_COUNT; ++index) {
    EXPECT_EQ(SettingValue(index), SettingKeys[index].defaultValue) << SettingKeys[index].key;
  }
  EXPECT_EQ(SettingValue(SET_MY_NAME), "");
  EXPECT_EQ(ListenPort.load(), 6711);
  EXPECT_FALSE(dir_.Exists("Jotnet2.INI")) << "reading must not create the profile";
}

// Every key spelt as the stored files spell it, each with a value of its
// own, so that a wrong key or a wrong index shows.
TEST_F(SettingsTest, EveryKeyIsReadIntoItsOwnCopy) {
  const char* const keys[SETTING_COUNT] = {
      "Socket",        "MyName",        "DebugLog",         "LogJotnet",
      "SendStatus",    "SendLines",     "CloseAfterSend",   "CloseAfterReply",
      "PopUpJotnet",   "Beep",          "Frequency",        "Duration",
      "SortNameList",  "LastNameFirst", "SplitPercentSend", "SplitPercentConfig",
      "JotnetIcon",    "Default6711",   "AreYouSure",       "AutoReply",
      "AutoVersion",   "AutoTime",      "AutoName",         "AutoText",
      "ReverseLookup", "ClearAuto",     "Threads",          "Notify",
      "TrayIcon",      "Announce",      "KeepUndelivered"};
  std::string file = "[Jotnet/2]\n";
  for (int index = 0; index < SETTING_COUNT; ++index) {
    // Socket gets 6700, MyName 6701 and so on up to KeepUndelivered with 6730. Four digits fit
    // even the short settings, so no value is cut.
    file += "  " + std::string(keys[index]) + "=" + std::to_string(6700 + index) + "\n";
  }
  dir_.WriteFile("Jotnet2.INI", file + "\n");
  ReadAllSettings();
  EXPECT_EQ(ListenPort.load(), 6700);
  for (int index = SET_MY_NAME; index < SETTING_COUNT; ++index) {
    EXPECT_STREQ(SettingKeys[index].key, keys[index]);
    EXPECT_EQ(SettingValue(index), std::to_string(6700 + index)) << keys[index];
  }
}

TEST_F(SettingsTest, StoredValuesAreCutToTheirCapacity) {
  const std::string longName(300, 'n');
  // AutoText holds 300 letters and then a line-end code, so the code lies past the cut and must
  // leave no trace in the copy.
  dir_.WriteFile("Jotnet2.INI",
                 "[Jotnet/2]\n  DebugLog=Yes, surely\n  SendLines=12345678901\n"
                 "  MyName=" +
                     longName + "\n  AutoText=" + longName + "~\n\n");
  ReadAllSettings();
  EXPECT_EQ(SettingValue(SET_DEBUG_LOG), "Yes, su");
  EXPECT_EQ(SettingValue(SET_SEND_LINES), "123456789");
  EXPECT_EQ(SettingValue(SET_MY_NAME), longName.substr(0, 254));
  EXPECT_EQ(SettingValue(SET_AUTO_TEXT), longName.substr(0, 255)) << "the 255 its field takes";
  // Saving in memory cuts just as reading does: seven characters remain here.
  SetSettingValue(SET_BEEP, "Yes indeed");
  EXPECT_EQ(SettingValue(SET_BEEP), "Yes ind");
}

TEST_F(SettingsTest, FlagsAndNumbersReadAsTheirTestsSay) {
  dir_.WriteFile("Jotnet2.INI",
                 "[Jotnet/2]\n  DebugLog=maybe\n  SendStatus=maybe\n  PopUpJotnet=\n"
                 "  SendLines=lots\n  Frequency= 440Hz\n\n");
  ReadAllSettings();
  // The two tests are not opposites: a word such as "maybe" passes neither, so whichever test a
  // caller picks decides how an unknown word behaves.
  EXPECT_FALSE(SettingIsOff(SET_DEBUG_LOG)) << "maybe keeps the debug log on";
  EXPECT_FALSE(SettingIsOn(SET_SEND_STATUS)) << "maybe shows no status lines";
  EXPECT_TRUE(SettingIsOff(SET_POPUP_JOTNET));
  EXPECT_EQ(SettingNumber(SET_SEND_LINES), 0);
  // The leading space is ignored and the digits end at the H, which leaves 440.
  EXPECT_EQ(SettingNumber(SET_FREQUENCY), 440);
}

TEST_F(SettingsTest, TwoPortsKeepSeparateSectionsAndShareTheNames) {
  SetStartupValues({dir_.Path(), dir_.FilePath("Jotnet2.INI"), "6711", "Jotnet/2"});
  SettingWrite(SET_BEEP, "No");
  NamesWrite("Name0001", "Ann");
  // Only the port text and the main section change; the profile path stays, so both copies write
  // to one file.
  SetStartupValues({dir_.Path(), dir_.FilePath("Jotnet2.INI"), "6712", "Jotnet/2_6712"});
  SettingWrite(SET_BEEP, "Yes");
  ReadAllSettings();
  EXPECT_EQ(SettingValue(SET_BEEP), "Yes");
  EXPECT_EQ(ListenPort.load(), 6712) << "Socket defaults to the port text";
  char name[8];
  EXPECT_EQ(NamesRead("Name0001", "", name, sizeof name), PROFILE_FOUND);
  // Sections stand in the order they were first written, and the second copy's writes leave the
  // first one's Beep=No alone.
  EXPECT_EQ(dir_.ReadFile("Jotnet2.INI"),
            "[Jotnet/2]\n  Beep=No\n\n[Jotnet/2_Names]\n  Name0001=Ann\n\n"
            "[Jotnet/2_6712]\n  Beep=Yes\n\n");
}

TEST_F(SettingsTest, AutoTextLineEndsAreCodedBothWays) {
  // The tilde stands for a carriage return and the caret for a line feed, each on its own, so the
  // reversed pair at the end keeps its order.
  EXPECT_EQ(DecodeAutoText("Hi~^there^~"), "Hi\r\nthere\n\r");
  EXPECT_EQ(EncodeAutoText("Hi\r\nthere\n\r"), "Hi~^there^~");
  EXPECT_EQ(EncodeAutoText(DecodeAutoText("a~b^c")), "a~b^c");
  dir_.WriteFile("Jotnet2.INI", "[Jotnet/2]\n  AutoText=Away~^back at 3^\n\n");
  ReadAllSettings();
  EXPECT_EQ(SettingValue(SET_AUTO_TEXT), "Away\r\nback at 3\n");
}

TEST_F(SettingsTest, VersionTextHoldsAtMost31Bytes) {
  SetVersionText("OS/2 1.12");
  EXPECT_EQ(VersionTextValue(), "OS/2 1.12");
  SetVersionText(std::string(40, 'v'));
  EXPECT_EQ(VersionTextValue(), std::string(31, 'v'));
}

// The user sees the system the copy runs on; peers and the note log keep
// the version they know.
TEST_F(SettingsTest, TheShownVersionNamesLinuxAndTheCarriedOneStays) {
  SetVersionText("OS/2 1.12");
  EXPECT_EQ(ShownVersionText(), "Linux 1.12");
  EXPECT_EQ(VersionTextValue(), "OS/2 1.12");
  // With no OS/2 in front there is nothing to replace, so the text is shown unchanged.
  SetVersionText("1.12");
  EXPECT_EQ(ShownVersionText(), "1.12");
}

TEST(CopyName, NamesThePortOnlyWhenItIsNotTheUsualOne) {
  EXPECT_EQ(CopyName(6711), "Jotnet/2");
  EXPECT_EQ(CopyName(7300), "Jotnet/2 on port 7300");
}

TEST(DecimalValue, ConvertsAsAtoiWithoutOverflow) {
  const struct {
    const char* text;
    int value;
  } cases[] = {
      {"100", 100},
      {" \t42x", 42},
      {"-1", -1},
      {"+7", 7},
      {"abc", 0},
      {"", 0},
      {"- 5", 0},
      {"2147483647", INT_MAX},
      {"99999999999", INT_MAX},
      {"-99999999999", INT_MIN},
  };
  // Conversion skips leading blanks, takes one sign and stops at the first non-digit, so "- 5"
  // gives 0. Values beyond int are held at its limits, where atoi itself would be undefined.
  for (const auto& test : cases) {
    EXPECT_EQ(DecimalValue(test.text), test.value) << '"' << test.text << '"';
  }
}

// A transport thread reads while the window thread saves: every value it
// sees must be one that was saved whole.
TEST_F(SettingsTest, ReadersNeverSeeAHalfWrittenValue) {
  // Different letters and lengths expose any mixture: 120 b's followed by 80 leftover a's would
  // equal neither string. Both are short enough for MyName to hold uncut.
  const std::string first(200, 'a');
  const std::string second(120, 'b');
  // Saved before the reader starts, since the cleared value would match neither string.
  SetSettingValue(SET_MY_NAME, first);
  std::atomic<bool> done{false};
  std::thread reader([&] {
    while (!done.load()) {
      const std::string seen = SettingValue(SET_MY_NAME);
      // A failed ASSERT returns from the lambda only, so the reader ends while the saving loop and
      // the join still run.
      ASSERT_TRUE(seen == first || seen == second) << seen;
    }
  });
  for (int i = 0; i < 2000; ++i) {
    SetSettingValue(SET_MY_NAME, i % 2 == 0 ? second : first);
  }
  // Must come before the join, because the reader loops until it sees the flag.
  done.store(true);
  reader.join();
}

}  // namespace
