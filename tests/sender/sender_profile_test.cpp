// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Where the sender finds its name and port: the profile a copy of the
// program started from the same folder uses, in the section that copy
// would read for the port.
#include "sender/sender_profile.h"

#include <gtest/gtest.h>

#include <string>

#include "settings/profile.h"
#include "settings/settings.h"
#include "settings/startup_values.h"
#include "tests/support/temp_dir.h"

namespace {

class SenderProfile : public testing::Test {
 protected:
  void Write(const char* section, const char* key, const char* value) {
    ProfileWrite(section, key, value, dir_.FilePath("Jotnet2.INI").c_str());
  }
  std::string Program() const { return dir_.FilePath("jotnet2-send"); }

  TempDir dir_;
};

TEST_F(SenderProfile, ReadsTheNameAndPortOfTheSectionForThePortGiven) {
  Write("Jotnet/2", "MyName", "Ann");
  Write("Jotnet/2_6712", "MyName", "Bob");
  struct Case {
    const char* portText;
    const char* name;
    int port;
  };
  const Case cases[] = {
      {"", "Ann", 6711}, {"6711", "Ann", 6711}, {"6712", "Bob", 6712}, {"6713", "", 6713}};
  for (const Case& wanted : cases) {
    UseProgramProfile(Program(), wanted.portText);
    EXPECT_EQ(ProfilePath(), dir_.FilePath("Jotnet2.INI"));
    EXPECT_EQ(ProfileName(), wanted.name) << "port " << wanted.portText;
    EXPECT_EQ(StoredListenPort(), wanted.port) << "port " << wanted.portText;
  }
}

// Without a port, the default section's Socket chooses the section as it
// does for the program, and that section's Socket is the port.
TEST_F(SenderProfile, FollowsTheSocketOfTheDefaultSectionWithoutAPort) {
  Write("Jotnet/2", "Socket", "6800");
  Write("Jotnet/2", "MyName", "Ann");
  Write("Jotnet/2_6800", "Socket", "6800");
  Write("Jotnet/2_6800", "MyName", "Cy");
  UseProgramProfile(Program(), "");
  EXPECT_EQ(MainSection(), "Jotnet/2_6800");
  EXPECT_EQ(ProfileName(), "Cy");
  EXPECT_EQ(StoredListenPort(), 6800);
}

TEST_F(SenderProfile, KeepsAStoredNameAsItStands) {
  Write("Jotnet/2", "MyName", " Ann <b>Lee</b>");
  UseProgramProfile(Program(), "");
  EXPECT_EQ(ProfileName(), " Ann <b>Lee</b>");
}

}  // namespace
