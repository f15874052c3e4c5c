// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Frames: positions in the platform's coordinates, the frame state offered
// as WM_MINMAXFRAME, frame controls, and the window-position store.
#include <QApplication>
#include <QCloseEvent>
#include <QScreen>
#include <QSettings>
#include <QWidget>
#include <QWindow>

#include "tests/platform/win/win_test_support.h"

namespace {

// Checks frames from two sides: the program's, where y grows upwards from the bottom of the screen
// and a height includes the title bar, and Qt's, where y grows downwards and the widget lies below
// the title bar. The fixture puts a dialog at (40, 50) with 300 by 200, the place most restores
// must lead back to. Changes come from window calls, from the widget's state or from the native
// window, as a window manager would make them, and a handler in MessageLog watches or answers the
// messages on the way. What the window system reports arrives later, so those tests pump events
// before they look.
LONG ScreenHeight() {
  return WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
}

SWP Position(HWND hwnd) {
  SWP swp;
  EXPECT_TRUE(WinQueryWindowPos(hwnd, &swp));
  return swp;
}

// Lets the window system's events and what the layer queues on them run
// out: each round delivers what the one before queued.
void LetTheWindowSystemSettle() {
  // A fixed number of rounds, for tests that must show that something did not happen and so have
  // no condition to wait for.
  for (int round = 0; round < 5; ++round) {
    QCoreApplication::processEvents();
    PumpPosted();
  }
}

class Frames : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    dialog = Load(kButtonDialog);
    WinSetWindowPos(dialog, 0, 40, 50, 300, 200, SWP_MOVE | SWP_SIZE | SWP_SHOW);
  }
  HWND dialog = 0;
};

TEST_F(Frames, PositionsHaveTheirOriginAtTheLowerLeft) {
  const SWP swp = Position(dialog);
  EXPECT_EQ(40, swp.x);
  EXPECT_EQ(50, swp.y);
  EXPECT_EQ(300, swp.cx);
  EXPECT_EQ(200, swp.cy);
  EXPECT_EQ(SWP_RESTORE, swp.fl) << "a shown window whose state never changed is restored";
  const HWND hidden = Load(kEditorDialog);
  EXPECT_EQ(0u, Position(hidden).fl) << "a hidden one whose state never changed has none";
  WinShowWindow(hidden, 1);
  EXPECT_EQ(SWP_RESTORE, Position(hidden).fl);
  // The window's height counts its title bar; the widget is the part below.
  const LONG titleBar = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
  // The window's upper edge is 50 + 200 = 250 above the bottom of the screen. Qt counts from the
  // top, which gives the screen height less 250, and the widget begins one title bar further down.
  EXPECT_EQ(ScreenHeight() - 250 + titleBar, WinQueryWidget(dialog)->geometry().top());
  EXPECT_EQ(200 - titleBar, WinQueryWidget(dialog)->height());

  const HWND button = WinWindowFromID(dialog, kOkButton);
  const SWP before = Position(button);
  EXPECT_GT(before.y, 0) << "a control 4 units up stands above the bottom edge";
  // The window shrinks from 200 to 100. As y is measured from below, controls keep their y, and in
  // Qt's coordinates they have to move up with the bottom edge.
  WinSetWindowPos(dialog, 0, 0, 0, 320, 100, SWP_SIZE);
  EXPECT_EQ(50, Position(dialog).y) << "sizing keeps the lower left corner";
  const SWP after = Position(button);
  EXPECT_EQ(before.y, after.y) << "a lower window cuts off its top, not its bottom row";
  QWidget* widget = WinQueryWidget(button);
  // Qt's bottom() is the last row inside the button, not the first one below it, hence the 1.
  EXPECT_EQ(WinQueryWidget(dialog)->height() - widget->geometry().bottom() - 1, after.y);
  RECTL rect;
  ASSERT_TRUE(WinQueryWindowRect(dialog, &rect));
  EXPECT_EQ(320, rect.xRight);
  EXPECT_EQ(100, rect.yTop);
}

// The program reads back the title it set, byte for byte; the frame shows
// it on one line, and an empty one as a blank instead of the application
// name that Qt would put in its place.
TEST_F(Frames, TitlesShowOnOneLineAndAnEmptyOneStaysEmpty) {
  ASSERT_TRUE(WinSetWindowText(dialog, ""));
  // Filled beforehand, so that an empty title is seen to be written and not just reported with
  // length 0.
  char title[16] = "unchanged";
  EXPECT_EQ(0, WinQueryWindowText(dialog, sizeof title, title));
  EXPECT_STREQ("", title);
  EXPECT_EQ(QStringLiteral(" "), WinQueryWidget(dialog)->windowTitle());
  // A title that ends in a line feed keeps it for the program and shows a
  // blank in the title bar.
  ASSERT_TRUE(WinSetWindowText(dialog, "Note # 1\n"));
  EXPECT_EQ(QStringLiteral("Note # 1 "), WinQueryWidget(dialog)->windowTitle());
  // Eight characters and the line feed, which the title bar shows as a blank.
  EXPECT_EQ(9, WinQueryWindowText(dialog, sizeof title, title));
  EXPECT_STREQ("Note # 1\n", title);
}

struct StateCase {
  const char* name;
  ULONG flags;
  ULONG reported;
};

TEST_F(Frames, StateChangesAreOfferedAsMinMaxFrameAndAppliedAsLeft) {
  // The window's own full form: whatever the frame offers, it is 250 by 150.
  MessageLog::SetHandler([](HWND, ULONG msg, MPARAM, MPARAM mp2, MRESULT* result) {
    if (msg != WM_MINMAXFRAME)
      return false;
    auto* swp = static_cast<SWP*>(PVOIDFROMMP(mp2));
    if (swp->fl & SWP_MAXIMIZE) {
      swp->cx = 250;
      swp->cy = 150;
    }
    *result = 0;
    return true;
  });
  const StateCase cases[] = {
      {"minimise", SWP_MINIMIZE, SWP_MINIMIZE},
      {"restore from minimised", SWP_RESTORE, SWP_RESTORE},
      {"maximise", SWP_MAXIMIZE, SWP_MAXIMIZE},
      {"restore from maximised", SWP_RESTORE, SWP_RESTORE},
  };
  // The rows build on each other: each restore needs the state that the row before it left.
  for (const StateCase& change : cases) {
    SCOPED_TRACE(change.name);
    // Cleared for each row, so that exactly one offer is counted per change.
    MessageLog::Messages().clear();
    // The zeros for place and size have no effect, because neither SWP_MOVE nor SWP_SIZE is among
    // the flags.
    ASSERT_TRUE(WinSetWindowPos(dialog, 0, 0, 0, 0, 0, change.flags));
    ExpectSequence({{dialog, WM_MINMAXFRAME, kSent, MPFROMHWND(dialog)}},
                   Recorded({WM_MINMAXFRAME}));
    EXPECT_EQ(change.reported, Position(dialog).fl);
  }
  // After the maximise the window stood at 250 by 150 in a normal Qt state;
  // the restore brought back the place it had before.
  const SWP restored = Position(dialog);
  EXPECT_EQ(300, restored.cx);
  EXPECT_EQ(200, restored.cy);
  EXPECT_EQ(40, restored.x);
  WinSetWindowPos(dialog, 0, 0, 0, 0, 0, SWP_MAXIMIZE);
  EXPECT_EQ(250, Position(dialog).cx);
  // To Qt the maximised frame is an ordinary window of 250 by 150. Maximising it in Qt as well
  // would give it the manager's size instead of its own.
  EXPECT_EQ(Qt::WindowNoState, WinQueryWidget(dialog)->windowState());
}

TEST_F(Frames, WindowManagerStateChangesTakeTheSameRoad) {
  std::vector<ULONG> offered;
  MessageLog::SetHandler([&](HWND, ULONG msg, MPARAM, MPARAM mp2, MRESULT*) {
    // SWP_SHOW may come along with the state and is masked out, so that the list compares states
    // alone.
    if (msg == WM_MINMAXFRAME)
      offered.push_back(static_cast<SWP*>(PVOIDFROMMP(mp2))->fl & ~SWP_SHOW);
    return false;
  });
  QWidget* widget = WinQueryWidget(dialog);
  widget->setWindowState(Qt::WindowMinimized);
  // The state arrives through events, and each change must have been taken in before the next one
  // is made, or the offers could not be told apart.
  ASSERT_TRUE(PumpUntil([&] { return Position(dialog).fl == SWP_MINIMIZE; }));
  widget->setWindowState(Qt::WindowNoState);
  ASSERT_TRUE(PumpUntil([&] { return Position(dialog).fl == SWP_RESTORE; }));
  widget->setWindowState(Qt::WindowMaximized);
  ASSERT_TRUE(PumpUntil([&] { return Position(dialog).fl == SWP_MAXIMIZE; }));
  // The exact list also shows that no change was offered twice, although the layer itself alters
  // the widget's state on the way.
  EXPECT_EQ((std::vector<ULONG>{SWP_MINIMIZE, SWP_RESTORE, SWP_MAXIMIZE}), offered);
  EXPECT_EQ(Qt::WindowNoState, widget->windowState())
      << "the layer's maximised frame is a normal window";
  // This is a real change for Qt, whose state was normal, while the layer's frame is already
  // maximised; the layer takes it as a wish to go back.
  widget->setWindowState(Qt::WindowMaximized);
  ASSERT_TRUE(PumpUntil([&] { return Position(dialog).fl == SWP_RESTORE; }))
      << "maximising the maximised frame restores it";
}

// A window manager carries out its maximise before it tells: it moves and
// sizes the native window to the work area, then reports the state. The
// offscreen platform does the same for a state set on the native window.
TEST_F(Frames, TheManagersOwnMaximiseIsTakenUpFromWhereTheWindowStood) {
  std::vector<std::pair<LONG, LONG>> movesBeforeTheOffer;
  bool offered = false;
  SWP standing;
  MessageLog::SetHandler([&](HWND hwnd, ULONG msg, MPARAM, MPARAM, MRESULT*) {
    if (hwnd != dialog)
      return false;
    // Notes where the layer says the window stands at each move that comes before the offer. The
    // list may well stay empty; if not, each entry must show the old place.
    if (msg == WM_MOVE && !offered)
      movesBeforeTheOffer.push_back({Position(dialog).x, Position(dialog).y});
    if (msg == WM_MINMAXFRAME) {
      offered = true;
      // Asked inside the handler, while the offer is still being made, so this is the place before
      // the maximise is applied.
      standing = Position(dialog);
    }
    return false;
  });
  QWindow* native = WinQueryWidget(dialog)->windowHandle();
  ASSERT_NE(nullptr, native);
  // The move comes first and the state after it, the order in which a manager acts. At this moment
  // the move alone looks just like one made by the user.
  native->setPosition(0, 0);
  native->setWindowStates(Qt::WindowMaximized);
  ASSERT_TRUE(PumpUntil([&] { return Position(dialog).fl == SWP_MAXIMIZE; }));
  // Moves that are still queued when the state is reached are handled here, before the results are
  // compared.
  LetTheWindowSystemSettle();
  for (const auto& [x, y] : movesBeforeTheOffer) {
    EXPECT_EQ(40, x) << "the manager's own move is no move of the user's";
    EXPECT_EQ(50, y);
  }
  EXPECT_EQ(40, standing.x) << "the state change is offered from where the window stood";
  EXPECT_EQ(50, standing.y);
  EXPECT_EQ(300, standing.cx);
  EXPECT_EQ(200, standing.cy);

  ASSERT_TRUE(WinSetWindowPos(dialog, 0, 0, 0, 0, 0, SWP_RESTORE));
  const SWP restored = Position(dialog);
  EXPECT_EQ(40, restored.x) << "a restore goes back to that place";
  EXPECT_EQ(50, restored.y);
  EXPECT_EQ(300, restored.cx);
  EXPECT_EQ(200, restored.cy);
}

// A move the window system reports without a state change is the user's.
TEST_F(Frames, AUsersMoveIsReportedOnceItsEventsAreIn) {
  int moves = 0;
  MessageLog::SetHandler([&](HWND hwnd, ULONG msg, MPARAM, MPARAM, MRESULT*) {
    // Adds 1 for a WM_MOVE to this dialog and 0 for anything else.
    moves += hwnd == dialog && msg == WM_MOVE;
    return false;
  });
  const LONG titleBar = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
  // A window 200 high whose lower edge is at 100 has its top 300 above the bottom of the screen;
  // the native window starts one title bar below that. The layer must turn this back into y 100.
  WinQueryWidget(dialog)->windowHandle()->setPosition(70, ScreenHeight() - 300 + titleBar);
  ASSERT_TRUE(PumpUntil([&] { return moves > 0; }));
  EXPECT_EQ(70, Position(dialog).x);
  EXPECT_EQ(100, Position(dialog).y);
}

// What the frame asks of the window manager follows the frame controls on
// it, and what the frame does not offer is not followed when a manager
// offers it anyway.
struct OfferCase {
  const char* name;
  bool frameControls;
  std::function<void(QWidget*)> managerDoes;
  // Whether the action must reach the program as WM_MINMAXFRAME or WM_CLOSE.
  bool followed;
};

TEST_F(Frames, WhatTheFrameOffersFollowsItsFrameControls) {
  const OfferCase cases[] = {
      {"minimise", true,
       [](QWidget* w) { w->windowHandle()->setWindowStates(Qt::WindowMinimized); }, true},
      {"maximise", true,
       [](QWidget* w) { w->windowHandle()->setWindowStates(Qt::WindowMaximized); }, true},
      {"close", true, [](QWidget* w) { w->close(); }, true},
      {"minimise without the buttons", false,
       [](QWidget* w) { w->windowHandle()->setWindowStates(Qt::WindowMinimized); }, false},
      {"maximise without the buttons", false,
       [](QWidget* w) { w->windowHandle()->setWindowStates(Qt::WindowMaximized); }, false},
      {"close without the system menu", false, [](QWidget* w) { w->close(); }, false},
  };
  for (const OfferCase& offer : cases) {
    SCOPED_TRACE(offer.name);
    // A fresh frame for each row, since some rows leave it minimised or maximised.
    const HWND frame = Load(kButtonDialog);
    WinSetWindowPos(frame, 0, 40, 50, 300, 200, SWP_MOVE | SWP_SIZE | SWP_SHOW);
    QWidget* widget = WinQueryWidget(frame);
    if (!offer.frameControls) {
      // A frame control is taken off by giving it another parent. The frame's window flags follow
      // with WM_UPDATEFRAME, so both moves come before the message.
      WinSetParent(WinWindowFromID(frame, FID_SYSMENU), HWND_OBJECT, 0);
      WinSetParent(WinWindowFromID(frame, FID_MINMAX), HWND_OBJECT, 0);
      WinSendMsg(frame, WM_UPDATEFRAME, MPFROMLONG(FCF_SYSMENU | FCF_MINMAX), 0);
    }
    EXPECT_EQ(offer.frameControls, (widget->windowFlags() & Qt::WindowMaximizeButtonHint) != 0);
    EXPECT_EQ(offer.frameControls, widget->maximumSize() != widget->minimumSize())
        << "a frame without its maximise button has a fixed size";
    // Drops what loading and showing the frame recorded, so that only the manager's action counts
    // below.
    MessageLog::Messages().clear();
    offer.managerDoes(widget);
    // In the refused rows no message is expected, so there is nothing to wait for but the events
    // running out.
    LetTheWindowSystemSettle();
    EXPECT_EQ(offer.followed, !Recorded({WM_MINMAXFRAME, WM_CLOSE}).empty());
    if (!offer.followed) {
      EXPECT_EQ(Qt::WindowNoState, widget->windowState()) << "the manager's state is undone";
      const SWP swp = Position(frame);
      EXPECT_EQ(40, swp.x);
      EXPECT_EQ(50, swp.y);
      EXPECT_EQ(300, swp.cx);
    }
    WinDestroyWindow(frame);
  }
}

TEST_F(Frames, FrameControlsCanBeTakenOffAndPutBack) {
  // The handles are fetched while the controls are still on the frame. Once off, they are no
  // longer found by id, and these are what puts them back.
  const HWND sysMenu = WinWindowFromID(dialog, FID_SYSMENU);
  const HWND minMax = WinWindowFromID(dialog, FID_MINMAX);
  ASSERT_NE(0u, sysMenu);
  ASSERT_NE(0u, minMax);
  QWidget* widget = WinQueryWidget(dialog);
  EXPECT_TRUE(widget->windowFlags() & Qt::WindowMinimizeButtonHint);

  WinSetParent(sysMenu, HWND_OBJECT, 0);
  WinSetParent(minMax, HWND_OBJECT, 0);
  WinSendMsg(dialog, WM_UPDATEFRAME, MPFROMLONG(FCF_SYSMENU | FCF_MINMAX), 0);
  EXPECT_EQ(0u, WinWindowFromID(dialog, FID_SYSMENU));
  EXPECT_FALSE(widget->windowFlags() & (Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint));
  // Qt hides a top-level widget when its window flags change, so the frame has to be shown again
  // after the update.
  EXPECT_TRUE(widget->isVisible());

  WinSetParent(sysMenu, dialog, 0);
  WinSetParent(minMax, dialog, 0);
  // Posted this time, where the first update was sent, so nothing changes until the queue is
  // pumped.
  WinPostMsg(dialog, WM_UPDATEFRAME, MPFROMLONG(FCF_SYSMENU | FCF_MINMAX), 0);
  PumpPosted();
  EXPECT_EQ(sysMenu, WinWindowFromID(dialog, FID_SYSMENU));
  EXPECT_TRUE(widget->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(widget->windowFlags() & Qt::WindowCloseButtonHint);
}

TEST_F(Frames, StoredPositionsComeBackWithTheirState) {
  const HWND other = Load(kEditorDialog);
  // A name that was not stored must be reported as a failure.
  EXPECT_FALSE(WinRestoreWindowPos("Jotnet/2", "NOTHING_HERE", other));

  ASSERT_TRUE(WinStoreWindowPos("Jotnet/2", "WINDOW_POS", dialog));
  ASSERT_TRUE(WinRestoreWindowPos("Jotnet/2", "WINDOW_POS", other));
  SWP swp = Position(other);
  EXPECT_EQ(40, swp.x);
  EXPECT_EQ(50, swp.y);
  EXPECT_EQ(300, swp.cx);
  EXPECT_EQ(200, swp.cy);
  EXPECT_EQ(SWP_RESTORE, swp.fl) << "a window in its normal state is stored restored";
  // A restore into the normal state changes no state, so no offer may be made.
  EXPECT_TRUE(Recorded({WM_MINMAXFRAME}).empty());

  WinSetWindowPos(dialog, 0, 0, 0, 0, 0, SWP_MAXIMIZE);
  ASSERT_TRUE(WinStoreWindowPos("Jotnet/2", "WINDOW_POS", dialog));
  ASSERT_TRUE(WinRestoreWindowPos("Jotnet/2", "WINDOW_POS", other));
  EXPECT_EQ(SWP_MAXIMIZE, Position(other).fl);

  // Restored first, so that the minimise starts from the normal place of 300 by 200 and not from
  // the maximised frame.
  WinSetWindowPos(dialog, 0, 0, 0, 0, 0, SWP_RESTORE);
  WinSetWindowPos(dialog, 0, 0, 0, 0, 0, SWP_MINIMIZE);
  ASSERT_TRUE(WinStoreWindowPos("Jotnet/2", "WINDOW_POS", dialog));
  const HWND hidden = Load(kEditorDialog);
  ASSERT_TRUE(WinRestoreWindowPos("Jotnet/2", "WINDOW_POS", hidden));
  // The state was restored while the window was hidden; showing it must bring it up minimised and
  // not open at its normal size.
  WinShowWindow(hidden, 1);
  EXPECT_EQ(SWP_MINIMIZE, Position(hidden).fl);
  EXPECT_TRUE(WinQueryWidget(hidden)->isMinimized()) << "a hidden window comes up minimised";
  // The store made from a minimised window must therefore hold the normal place as well as the
  // state.
  WinSetWindowPos(hidden, 0, 0, 0, 0, 0, SWP_RESTORE);
  EXPECT_EQ(40, Position(hidden).x) << "and is restored to the stored place";
  EXPECT_EQ(300, Position(hidden).cx);
}

TEST_F(Frames, AStoreWithoutAPlaceGivesSizeAndStateWhereTheWindowIs) {
  // As a store written under a compositor that places windows itself.
  {
    // Written by hand, without x and y, since a store made from the dialog would contain them.
    QSettings store("Jotnet/2", "Jotnet/2");
    store.beginGroup("NO_PLACE");
    store.setValue("cx", 320);
    store.setValue("cy", 210);
    store.setValue("state", static_cast<uint>(SWP_RESTORE));
    store.endGroup();
  }
  const HWND other = Load(kEditorDialog);
  const SWP before = Position(other);
  ASSERT_TRUE(WinRestoreWindowPos("Jotnet/2", "NO_PLACE", other));
  const SWP after = Position(other);
  // The size comes from the store, and the lower left corner stays where the window already was.
  EXPECT_EQ(before.x, after.x);
  EXPECT_EQ(before.y, after.y);
  EXPECT_EQ(320, after.cx);
  EXPECT_EQ(210, after.cy);
  // The settings outlast the test, so the group is removed again.
  QSettings("Jotnet/2", "Jotnet/2").remove("NO_PLACE");
}

TEST_F(Frames, ScreenValuesAndTheCascade) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  EXPECT_EQ(screen.width(), WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN));
  EXPECT_EQ(screen.height(), WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN));
  EXPECT_GT(WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR), 0);
  SWP first;
  SWP second;
  ASSERT_TRUE(WinQueryTaskSizePos(1, 0, &first));
  ASSERT_TRUE(WinQueryTaskSizePos(1, 0, &second));
  // Two requests in a row must not land on the same spot, or new windows would cover each other.
  EXPECT_NE(first.x, second.x);
  for (const SWP& swp : {first, second}) {
    EXPECT_GE(swp.x, 0);
    EXPECT_LT(swp.x, screen.width() / 2);
    // As y is the lower edge, y + cy is the upper one, and it has to lie in the upper half without
    // passing the top of the screen.
    EXPECT_GE(swp.y + swp.cy, screen.height() / 2) << "the upper area of the screen";
    EXPECT_LE(swp.y + swp.cy, screen.height());
  }
}

}  // namespace
