// Help at start-up: the library beside the program gives an instance; a
// missing one costs one error alarm and the program goes on without help.
#include "shell/program_help.h"

#include <gtest/gtest.h>

#include "platform/win/test_seams.h"

namespace {

TEST(ProgramHelp, MissingLibraryGivesOneAlarmAndNoInstance) {
  const int alarms = WinQueryAlarmCount();
  EXPECT_EQ(CreateProgramHelp(0, "/nonexistent/jotnet2.hlp"), 0u);
  EXPECT_EQ(WinQueryAlarmCount(), alarms + 1);
}

TEST(ProgramHelp, LibraryBesideTheProgramGivesAnInstance) {
  const int alarms = WinQueryAlarmCount();
  const HWND help = CreateProgramHelp(0);
  ASSERT_NE(help, 0u) << "jotnet2.hlp is copied beside the build's programs";
  EXPECT_EQ(WinQueryAlarmCount(), alarms);
  WinDestroyHelpInstance(help);
}

}  // namespace
