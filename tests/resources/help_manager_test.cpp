// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The help manager: creating an instance from the program's help table and
// a library, its failures ("help unavailable"), association with windows,
// and which panel F1 shows.
#include "platform/win/help/help_manager.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <string>

#include "platform/win/pmwin.h"
#include "platform/win/test_seams.h"
#include "resources/resource_ids.h"
#include "tests/support/temp_dir.h"

namespace {

// Panels for a few ids of the program's help table; the rest are missing on
// purpose.
constexpr const char* kSmallLibrary =
    "JOTNET2-HELP 1\n"
    ".panel 1000 Main\nThe main window.\n"
    ".panel 1020 Config\nThe Config button.\n"
    ".panel 1130 Recipients\nThe list of recipients.\n"
    ".panel 1200 Configuration\nThe configuration window.\n"
    ".panel 2100 User\nThe User page.\n";

MRESULT QuietProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

HELPINIT ProgramHelpInit(const char* library) {
  HELPINIT init;
  init.helpTableId = HELP_TABLE_MAIN;
  init.helpWindowTitle = "Jotnet/2";
  init.helpLibraryName = library;
  return init;
}

class HelpManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    directory_.WriteFile("small.hlp", kSmallLibrary);
    libraryPath_ = directory_.FilePath("small.hlp");
    HELPINIT init = ProgramHelpInit(libraryPath_.c_str());
    instance_ = WinCreateHelpInstance(1, &init);
    ASSERT_NE(instance_, 0u);
    ASSERT_EQ(init.ulReturnCode, 0u);
  }

  void TearDown() override {
    for (HWND window : windows_) {
      WinDestroyWindow(window);
    }
    if (instance_ != 0) {
      EXPECT_TRUE(WinDestroyHelpInstance(instance_));
    }
  }

  HWND Open(ULONG templateId, HWND parent = HWND_DESKTOP) {
    const HWND window = WinLoadDlg(parent, parent, QuietProcedure, NULLHANDLE, templateId, nullptr);
    EXPECT_NE(window, 0u) << templateId;
    if (parent == HWND_DESKTOP) {
      windows_.push_back(window);
    }
    return window;
  }

  // F1 in window with the focus on control id (0: no control).
  ULONG HelpFor(HWND window, ULONG id) {
    ShowHelpForWindow(window, id != 0 ? WinWindowFromID(window, id) : 0);
    return QueryShownHelpPanel(instance_);
  }

  TempDir directory_;
  std::string libraryPath_;
  HWND instance_ = 0;
  std::vector<HWND> windows_;
};

TEST_F(HelpManagerTest, F1ShowsTheControlsPanelElseTheWindowsExtendedPanel) {
  const HWND main = Open(DLG_MAIN);
  const HWND send = Open(DLG_SEND_NOTE);
  ASSERT_TRUE(WinAssociateHelpInstance(instance_, main));
  ASSERT_TRUE(WinAssociateHelpInstance(instance_, send));
  EXPECT_EQ(QueryAssociatedHelpInstance(main), instance_);

  struct Case {
    HWND window;
    ULONG control;
    ULONG panel;
  };
  const Case cases[] = {
      {main, MAIN_CONFIG, 1020},       // In the window's subtable.
      {main, MAIN_STATUS_LIST, 1000},  // A control without a panel of its own.
      {main, 0, 1000},                 // No focus.
      {send, SEND_NOTE_NAMES, 1130},   // Same ids, other window, other panel.
      {main, MAIN_CLEAR, 1030},        // A panel the library lacks still opens the viewer.
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HelpFor(c.window, c.control), c.panel) << c.window << "/" << c.control;
  }
}

TEST_F(HelpManagerTest, F1InAPageUsesThePageOrElseTheWindowAroundIt) {
  const HWND config = Open(DLG_CONFIG);
  const HWND page = Open(DLG_USER_PAGE, config);
  ASSERT_TRUE(WinAssociateHelpInstance(instance_, config));
  EXPECT_EQ(HelpFor(page, USER_NAME), 1200u) << "page without help of its own";
  ASSERT_TRUE(WinAssociateHelpInstance(instance_, page));
  EXPECT_EQ(HelpFor(page, USER_NAME), 2100u);
}

TEST_F(HelpManagerTest, DetachedAndUnknownWindowsGetNoHelp) {
  const HWND main = Open(DLG_MAIN);
  ASSERT_TRUE(WinAssociateHelpInstance(instance_, main));
  ASSERT_EQ(HelpFor(main, MAIN_CONFIG), 1020u);
  EXPECT_TRUE(WinAssociateHelpInstance(0, main));
  EXPECT_EQ(QueryAssociatedHelpInstance(main), 0u);
  EXPECT_EQ(HelpFor(main, MAIN_SEND), 1020u) << "a detached window must not change the panel";

  EXPECT_FALSE(WinAssociateHelpInstance(instance_, 0));
  EXPECT_FALSE(WinAssociateHelpInstance(instance_ + 1000, main)) << "no such instance";
  const HWND gone = Open(DLG_ABOUT);
  windows_.pop_back();
  WinDestroyWindow(gone);
  EXPECT_FALSE(WinAssociateHelpInstance(instance_, gone)) << "destroyed window";
  EXPECT_TRUE(WinAssociateHelpInstance(0, gone)) << "detaching a destroyed window is harmless";
}

// The whole road: F1 pressed in a dialog reaches the handler that the help
// instance installed.
TEST_F(HelpManagerTest, F1KeyInADialogOpensTheViewer) {
  const HWND main = Open(DLG_MAIN);
  ASSERT_TRUE(WinAssociateHelpInstance(instance_, main));
  WinShowWindow(main, 1);
  const HWND config = WinWindowFromID(main, MAIN_CONFIG);
  ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, config));
  QWidget* focus = WinQueryWidget(config);
  ASSERT_NE(focus, nullptr);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
  QApplication::sendEvent(focus, &press);
  const auto shown = [](void* instance) {
    return QueryShownHelpPanel(*static_cast<HWND*>(instance)) != 0;
  };
  EXPECT_TRUE(WinPumpUntil(shown, &instance_, 10000));
  EXPECT_EQ(QueryShownHelpPanel(instance_), 1020u);
}

TEST_F(HelpManagerTest, DestroyingTheInstanceEndsItsAssociations) {
  const HWND main = Open(DLG_MAIN);
  ASSERT_TRUE(WinAssociateHelpInstance(instance_, main));
  ASSERT_EQ(HelpFor(main, 0), 1000u);
  EXPECT_TRUE(WinDestroyHelpInstance(instance_));
  EXPECT_FALSE(WinDestroyHelpInstance(instance_)) << "destroyed twice";
  EXPECT_EQ(QueryAssociatedHelpInstance(main), 0u);
  EXPECT_EQ(QueryShownHelpPanel(instance_), 0u);
  ShowHelpForWindow(main, 0);  // Must do nothing, and not crash.
  instance_ = 0;
}

// "Help unavailable": creation gives no handle and a non-zero return code,
// which is what start-up checks before it goes on without help.
TEST(HelpInstanceCreationTest, FailsWithAReasonWhenHelpIsUnavailable) {
  TempDir directory;
  directory.WriteFile("broken.hlp", "this is not a help library\n");
  const std::string missing = directory.FilePath("absent.hlp");
  const std::string broken = directory.FilePath("broken.hlp");
  struct Case {
    const char* name;
    const char* library;
    ULONG table;
    ULONG size;
    ULONG reason;
  };
  const Case cases[] = {
      {"missing library", missing.c_str(), HELP_TABLE_MAIN, sizeof(HELPINIT),
       HELP_ERROR_LIBRARY_MISSING},
      {"missing beside the program", "absent.hlp", HELP_TABLE_MAIN, sizeof(HELPINIT),
       HELP_ERROR_LIBRARY_MISSING},
      {"library is a folder", directory.Path().c_str(), HELP_TABLE_MAIN, sizeof(HELPINIT),
       HELP_ERROR_LIBRARY_MISSING},
      {"broken library", broken.c_str(), HELP_TABLE_MAIN, sizeof(HELPINIT),
       HELP_ERROR_LIBRARY_BROKEN},
      {"no library name", nullptr, HELP_TABLE_MAIN, sizeof(HELPINIT), HELP_ERROR_NO_LIBRARY},
      {"empty library name", "", HELP_TABLE_MAIN, sizeof(HELPINIT), HELP_ERROR_NO_LIBRARY},
      {"no such help table", "jotnet2.hlp", 99, sizeof(HELPINIT), HELP_ERROR_NO_TABLE},
      {"short init block", "jotnet2.hlp", HELP_TABLE_MAIN, 4, HELP_ERROR_BAD_INIT},
  };
  for (const Case& c : cases) {
    HELPINIT init = ProgramHelpInit(c.library);
    init.helpTableId = c.table;
    init.cb = c.size;
    EXPECT_EQ(WinCreateHelpInstance(1, &init), 0u) << c.name;
    EXPECT_EQ(init.ulReturnCode, c.reason) << c.name;
  }
  EXPECT_EQ(WinCreateHelpInstance(1, nullptr), 0u);
}

// The build puts the shipped library beside the programs, where a relative
// name is looked for; a window without help still works with instance 0.
TEST(HelpInstanceCreationTest, FindsTheShippedLibraryBesideTheProgram) {
  HELPINIT init = ProgramHelpInit("jotnet2.hlp");
  const HWND instance = WinCreateHelpInstance(1, &init);
  ASSERT_NE(instance, 0u) << "reason " << init.ulReturnCode << ": is jotnet2.hlp beside "
                          << QCoreApplication::applicationDirPath().toStdString() << "?";
  EXPECT_EQ(init.ulReturnCode, 0u);
  const HWND main =
      WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, QuietProcedure, NULLHANDLE, DLG_MAIN, nullptr);
  ASSERT_NE(main, 0u);
  ASSERT_TRUE(WinAssociateHelpInstance(instance, main));
  ShowHelpForWindow(main, WinWindowFromID(main, MAIN_EXIT));
  EXPECT_EQ(QueryShownHelpPanel(instance), 1040u);
  EXPECT_TRUE(WinDestroyWindow(main));
  EXPECT_TRUE(WinDestroyHelpInstance(instance));
}

}  // namespace
