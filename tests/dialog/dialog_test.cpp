// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The behaviour every dialog window shares: where a new window is placed,
// what happens to its record, and how a modal window ends.
#include "dialog/dialog.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/win/dialog_template.h"
#include "platform/win/pmwin.h"
#include "resources/resource_ids.h"
#include "tests/shell/shell_test_support.h"
#include "windows/close_only_dialog.h"

namespace {

// Templates larger than any screen, beside the program's own.
constexpr ULONG TALL_TEMPLATE = 900;
constexpr ULONG WIDE_TEMPLATE = 901;
const DialogTemplate TALL = {TALL_TEMPLATE, "Tall", FCF_TITLEBAR, 100, 3000, nullptr, nullptr, 0};
const DialogTemplate WIDE = {WIDE_TEMPLATE, "Wide", FCF_TITLEBAR, 3000, 50, nullptr, nullptr, 0};

// The lookup is a plain function without access to the fixture, so it reaches the program's set
// through this pointer. It points into the running test's fixture and is good just as long as that
// lives.
const ResourceSet* ProgramSet = nullptr;

// Answers for the two oversized templates and passes other ids on, so the program's own dialogs
// open as usual.
const DialogTemplate* FindTestDialog(ULONG id) {
  if (id == TALL_TEMPLATE)
    return &TALL;
  if (id == WIDE_TEMPLATE)
    return &WIDE;
  return ProgramSet->findDialog(id);
}

// Adds the oversized templates to the registered resources for the length of one test.
class CommonDialog : public shell_test::ProgramDirTest {
 protected:
  void SetUp() override {
    ProgramDirTest::SetUp();
    RegisterProgramResources();
    // The copy must be taken before the extended set is registered. Taken afterwards, its
    // findDialog would be FindTestDialog, which would then call itself without end for any other
    // id.
    program_ = *WinQueryResources();
    ProgramSet = &program_;
    ResourceSet withTests = program_;
    withTests.findDialog = FindTestDialog;
    WinRegisterResources(withTests);
  }

  void TearDown() override {
    // Puts the program's own lookup back, so that no later dialog is searched for through a
    // fixture that is gone.
    RegisterProgramResources();
    ProgramDirTest::TearDown();
  }

  static SWP PositionOf(HWND hwnd) {
    SWP swp;
    WinQueryWindowPos(hwnd, &swp);
    return swp;
  }

  ResourceSet program_{};
};

TEST_F(CommonDialog, WindowWithoutRecordKeepsZeroAndReleasesNothing) {
  const HWND hwnd = OpenDialog(DLG_RECEIVED_NOTE, CloseOnlyDialogProc, HWND_DESKTOP, nullptr);
  ASSERT_NE(hwnd, 0u);
  EXPECT_EQ(WinQueryWindowPtr(hwnd, QWL_USER), nullptr);
  // WinSendMsg returns after the message has been handled, so the handle can be checked at once.
  WinSendMsg(hwnd, WM_CLOSE, 0, 0);
  EXPECT_FALSE(WinIsWindow(0, hwnd));
}

// The record comes from calloc because the window takes it over and releases it; the test must not
// free it, nor read it after the close.
TEST_F(CommonDialog, RecordIsKeptAndReleasedWithItsBlockAtDestruction) {
  auto* record = static_cast<WindowRecord*>(std::calloc(1, sizeof(WindowRecord)));
  record->windowData = reinterpret_cast<void*>(0x1);  // Not a block: creation must clear it.
  const HWND hwnd = OpenDialog(DLG_RECEIVED_NOTE, CloseOnlyDialogProc, HWND_DESKTOP, record);
  ASSERT_NE(hwnd, 0u);
  EXPECT_EQ(WinQueryWindowPtr(hwnd, QWL_USER), record);
  EXPECT_EQ(record->windowData, nullptr);
  // A block stored there later is released with the record (the sanitizer
  // build reports it otherwise).
  record->windowData = std::malloc(16);
  WinSendMsg(hwnd, WM_CLOSE, 0, 0);
  EXPECT_FALSE(WinIsWindow(0, hwnd));
}

TEST_F(CommonDialog, ReleasingTheSharedRecordForgetsIt) {
  // The same pointer is held by the global and handed to the window, the case in which destruction
  // must also reset the global.
  SharedWindowRecord = static_cast<WindowRecord*>(std::calloc(1, sizeof(WindowRecord)));
  const HWND hwnd =
      OpenDialog(DLG_RECEIVED_NOTE, CloseOnlyDialogProc, HWND_DESKTOP, SharedWindowRecord);
  ASSERT_NE(hwnd, 0u);
  WinDestroyWindow(hwnd);
  // Only the global is looked at here, since the record it pointed to has been released.
  EXPECT_EQ(SharedWindowRecord, nullptr);
  EXPECT_EQ(ProgramHelpInstance(), 0u);
}

TEST_F(CommonDialog, WindowTallerThanTheScreenHangsBelowItsBottomEdge) {
  const HWND hwnd = OpenDialog(TALL_TEMPLATE, CloseOnlyDialogProc, HWND_DESKTOP, nullptr);
  ASSERT_NE(hwnd, 0u);
  const SWP swp = PositionOf(hwnd);
  const LONG screenHeight = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  // Makes sure that the case is really being tested: a window that fits would say nothing about
  // the overhang.
  ASSERT_GT(swp.cy, screenHeight);
  // y counts upwards from the screen's bottom, and the window's y is its lower edge. On a screen
  // 1080 high, a window 3100 high has y = -2020: its top, with the title bar, meets the screen's
  // top and the rest hangs below.
  EXPECT_EQ(swp.y + swp.cy, screenHeight);
  EXPECT_LT(swp.y, 0);
  WinDestroyWindow(hwnd);
}

// Wider than the screen, the window cannot lie whole on it; once shown it
// keeps its left edge (and the system menu at the title bar's left end) on
// the screen rather than its right edge.
TEST_F(CommonDialog, WindowWiderThanTheScreenKeepsItsLeftEdgeOnIt) {
  const HWND hwnd = OpenDialog(WIDE_TEMPLATE, CloseOnlyDialogProc, HWND_DESKTOP, nullptr);
  ASSERT_NE(hwnd, 0u);
  const SWP swp = PositionOf(hwnd);
  const LONG screenWidth = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
  ASSERT_GT(swp.cx, screenWidth);
  // A few pixels of room are left, 0 to 7, instead of asking for exactly 0.
  EXPECT_GE(swp.x, 0);
  EXPECT_LT(swp.x, 8);
  WinDestroyWindow(hwnd);
}

TEST_F(CommonDialog, OrdinaryWindowKeepsItsTemplateSizeOnTheScreen) {
  const HWND hwnd = OpenDialog(DLG_RECEIVED_NOTE, CloseOnlyDialogProc, HWND_DESKTOP, nullptr);
  ASSERT_NE(hwnd, 0u);
  const SWP swp = PositionOf(hwnd);
  RECTL rect;
  WinQueryWindowRect(hwnd, &rect);
  // The size from the window's position and the size of its own rectangle must agree; the
  // rectangle's height is top minus bottom because y grows upwards.
  EXPECT_EQ(swp.cx, rect.xRight - rect.xLeft);
  EXPECT_EQ(swp.cy, rect.yTop - rect.yBottom);
  EXPECT_LE(swp.x + swp.cx, WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN));
  EXPECT_LE(swp.y + swp.cy, WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN));
  EXPECT_TRUE(WinIsWindowVisible(hwnd));
  WinDestroyWindow(hwnd);
}

// Each new window steps down the cascade; one that would not fit whole at
// its step stands in the middle of the screen, neither with its bottom
// below the screen (Send Note's buttons, once the cascade has stepped down
// on a small or scaled screen) nor flush against two edges (the
// configuration window). Run at the scale factors too, where the screen is
// small beside the windows.
TEST_F(CommonDialog, NewWindowsLieWholeOnTheScreenAtEveryStepOfTheCascade) {
  const LONG screenWidth = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
  const LONG screenHeight = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  for (int step = 0; step < 20; ++step) {
    const ULONG id = step % 2 == 0 ? DLG_SEND_NOTE : DLG_CONFIG;
    SCOPED_TRACE(testing::Message() << "window " << step << ", template " << id);
    const HWND hwnd = OpenDialog(id, CloseOnlyDialogProc, HWND_DESKTOP, nullptr);
    ASSERT_NE(hwnd, 0u);
    const SWP swp = PositionOf(hwnd);
    if (swp.cx <= screenWidth) {
      EXPECT_GE(swp.x, 0);
      EXPECT_LE(swp.x + swp.cx, screenWidth);
    }
    if (swp.cy <= screenHeight) {
      EXPECT_GE(swp.y, 0) << "the bottom is below the screen";
      EXPECT_LE(swp.y + swp.cy, screenHeight);
    }
    if (swp.cx < screenWidth && swp.cy < screenHeight) {
      // Within the pixel that a fractional scale rounds away.
      const bool atSide = swp.x <= 1 || swp.x + swp.cx >= screenWidth - 1;
      const bool atTopOrBottom = swp.y <= 1 || swp.y + swp.cy >= screenHeight - 1;
      EXPECT_FALSE(atSide && atTopOrBottom) << "flush against two edges at " << swp.x << ","
                                            << swp.y << " " << swp.cx << "x" << swp.cy;
    }
    WinDestroyWindow(hwnd);
  }
}

// The id names the kind of window, the handle the single window. Once the first is closed, a
// lookup by id must find the second, and after that nothing.
TEST_F(CommonDialog, TwoWindowsOfOneKindHaveTheirOwnHandlesAndTheSameId) {
  const HWND first = OpenDialog(DLG_RECEIVED_NOTE, CloseOnlyDialogProc, HWND_DESKTOP, nullptr);
  const HWND second = OpenDialog(DLG_RECEIVED_NOTE, CloseOnlyDialogProc, HWND_DESKTOP, nullptr);
  ASSERT_NE(first, 0u);
  ASSERT_NE(second, 0u);
  EXPECT_NE(first, second);
  EXPECT_EQ(WinQueryWindowUShort(first, QWS_ID), DLG_RECEIVED_NOTE);
  EXPECT_EQ(WinQueryWindowUShort(second, QWS_ID), DLG_RECEIVED_NOTE);
  WinSendMsg(first, WM_CLOSE, 0, 0);
  EXPECT_EQ(WinWindowFromID(HWND_DESKTOP, DLG_RECEIVED_NOTE), second);
  WinSendMsg(second, WM_CLOSE, 0, 0);
  EXPECT_EQ(WinWindowFromID(HWND_DESKTOP, DLG_RECEIVED_NOTE), 0u);
}

TEST_F(CommonDialog, PageFormIsAHiddenChildOfItsOwner) {
  const HWND owner = OpenDialog(DLG_RECEIVED_NOTE, CloseOnlyDialogProc, HWND_DESKTOP, nullptr);
  // The owner is passed where the other tests pass the desktop, and the Page form makes it the
  // parent as well. The page stays hidden until something shows it.
  const HWND page =
      OpenDialog(DLG_USER_PAGE, CloseOnlyDialogProc, owner, nullptr, DialogForm::Page);
  ASSERT_NE(page, 0u);
  EXPECT_EQ(WinQueryWindow(page, QW_PARENT), owner);
  EXPECT_FALSE(WinIsWindowVisible(page));
  WinDestroyWindow(owner);
}

// Closing a modal window through its own button ends the opener's loop with
// the cancel result.
struct ModalCase {
  ULONG templateId;
  // Id of the push button whose WM_COMMAND closes the window.
  ULONG closeButton;
};

// GoogleTest finds this by the argument's namespace, so it must stay beside ModalCase; failures
// then name the template instead of raw bytes.
void PrintTo(const ModalCase& c, std::ostream* os) {
  *os << "template " << c.templateId;
}

class ModalClose : public CommonDialog, public testing::WithParamInterface<ModalCase> {};

TEST_P(ModalClose, ReturnsTheCancelResult) {
  const HWND hwnd = OpenDialog(GetParam().templateId, CloseOnlyDialogProc, HWND_DESKTOP, nullptr);
  ASSERT_NE(hwnd, 0u);
  // Posted rather than sent: the command waits in the queue until WinProcessDlg runs its loop and
  // takes it out. Sent, it would close the window before the loop had begun.
  WinPostMsg(hwnd, WM_COMMAND, MPFROMSHORT(static_cast<USHORT>(GetParam().closeButton)),
             MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
  EXPECT_EQ(WinProcessDlg(hwnd), DID_CANCEL);
  EXPECT_FALSE(WinIsWindow(0, hwnd));
}

// The second case closes through ABOUT_OKAY and still expects DID_CANCEL: the result does not
// follow the button's name.
INSTANTIATE_TEST_SUITE_P(Windows, ModalClose,
                         testing::Values(ModalCase{DLG_SEND_NOTE, SEND_NOTE_CLOSE},
                                         ModalCase{DLG_ABOUT, ABOUT_OKAY}));

}  // namespace
