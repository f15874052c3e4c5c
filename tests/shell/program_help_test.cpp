// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Help at start-up: the library beside the program gives an instance; so
// does the installed one when none is beside it; a missing or broken
// library costs one error alarm and the program goes on without help.
#include "shell/program_help.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/win/test_seams.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(ProgramHelp, MissingLibraryGivesOneAlarmAndNoInstance) {
  const int alarms = WinQueryAlarmCount();
  const char* const missing[] = {"/nonexistent/jotnet2.hlp"};
  EXPECT_EQ(CreateProgramHelp(0, missing), 0u);
  EXPECT_EQ(WinQueryAlarmCount(), alarms + 1);
}

TEST(ProgramHelp, LibraryBesideTheProgramGivesAnInstance) {
  const int alarms = WinQueryAlarmCount();
  const HWND help = CreateProgramHelp(0);
  ASSERT_NE(help, 0u) << "jotnet2.hlp is copied beside the build's programs";
  EXPECT_EQ(WinQueryAlarmCount(), alarms);
  WinDestroyHelpInstance(help);
}

// Which of the places is used: the first that exists, and only if it reads.
struct PlacesCase {
  const char* name;
  std::vector<const char*> libraries;  // "good", "broken" or "missing", in order.
  bool givesInstance;
};

void PrintTo(const PlacesCase& places, std::ostream* out) {
  *out << places.name;
}

class ProgramHelpPlaces : public testing::TestWithParam<PlacesCase> {};

TEST_P(ProgramHelpPlaces, FirstLibraryThatExistsDecides) {
  TempDir dir;
  dir.WriteFile("good.hlp", "JOTNET2-HELP 1\n.panel 1000 The window\nText.\n");
  dir.WriteFile("broken.hlp", "not a help library\n");
  std::vector<std::string> paths;
  for (const char* library : GetParam().libraries) {
    paths.push_back(dir.FilePath(std::string(library) + ".hlp"));
  }
  std::vector<const char*> libraries;
  for (const std::string& path : paths) {
    libraries.push_back(path.c_str());
  }

  const int alarms = WinQueryAlarmCount();
  const HWND help = CreateProgramHelp(0, libraries);
  EXPECT_EQ(help != 0, GetParam().givesInstance);
  EXPECT_EQ(WinQueryAlarmCount(), alarms + (GetParam().givesInstance ? 0 : 1));
  if (help != 0) {
    WinDestroyHelpInstance(help);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Search, ProgramHelpPlaces,
    testing::Values(PlacesCase{"InstalledWhenNoneBeside", {"missing", "good"}, true},
                    PlacesCase{"BesideBeforeInstalled", {"good", "broken"}, true},
                    PlacesCase{"BrokenBesideIsNotPassedOver", {"broken", "good"}, false},
                    PlacesCase{"NoneAnywhere", {"missing", "missing"}, false},
                    PlacesCase{"NoPlaces", {}, false}),
    [](const testing::TestParamInfo<PlacesCase>& info) { return info.param.name; });

}  // namespace
