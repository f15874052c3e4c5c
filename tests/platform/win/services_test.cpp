// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The smaller services: page-form dialogs, icons, focus and help, timers,
// message boxes, popup menus and the alarm.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <cstring>
#include <string>

#include "tests/platform/win/win_test_support.h"

namespace {

using Services = WindowTest;

TEST_F(Services, APageFormDialogIsAHiddenChildOfItsParent) {
  const HWND parent = Load(kListDialog);
  // The list dialog is passed both as owner and as parent; the parent makes the page its child
  // instead of a window of the desktop.
  const HWND page = Load(kPageDialog, parent, nullptr, parent);
  EXPECT_EQ(parent, WinQueryWindow(page, QW_PARENT));
  EXPECT_EQ(page, WinWindowFromID(parent, kPageDialog));
  // The search under the desktop does not find the page, since it looks among the desktop's own
  // children.
  EXPECT_EQ(0u, WinWindowFromID(HWND_DESKTOP, kPageDialog));
  // Showing the parent must leave the page hidden; a page is shown by a call of its own.
  WinShowWindow(parent, 1);
  EXPECT_FALSE(WinIsWindowVisible(page));
  EXPECT_EQ(WinQueryWidget(parent), WinQueryWidget(page)->parentWidget());
  EXPECT_FALSE(WinQueryWidget(page)->isWindow());
}

TEST_F(Services, TwoWindowsOfOneTemplateHaveTheirOwnHandles) {
  const HWND first = Load(kButtonDialog);
  const HWND second = Load(kButtonDialog);
  EXPECT_NE(first, second);
  EXPECT_EQ(kButtonDialog, WinQueryWindowUShort(second, QWS_ID));
  // Both windows carry the template's id, so the id alone is ambiguous: the lookup gives the first
  // one until it is destroyed, then the second.
  EXPECT_EQ(first, WinWindowFromID(HWND_DESKTOP, kButtonDialog));
  WinDestroyWindow(first);
  EXPECT_EQ(second, WinWindowFromID(HWND_DESKTOP, kButtonDialog));
}

TEST_F(Services, IconsComeFromResourcesOrTheSystem) {
  const HWND dialog = Load(kButtonDialog);
  // PointerPath returns null for each id, so the load has nothing to find and gives 0.
  EXPECT_EQ(0u, WinLoadPointer(HWND_DESKTOP, 0, 256)) << "the test resources have no pointers";
  const HPOINTER system = WinQuerySysPointer(HWND_DESKTOP, SPTR_APPICON, 0);
  ASSERT_NE(0u, system);
  WinSendMsg(dialog, WM_SETICON, MPFROMLONG(system), 0);
  EXPECT_FALSE(WinQueryWidget(dialog)->windowIcon().isNull());
  EXPECT_TRUE(WinSendDlgItemMsg(dialog, kIcon, SM_SETHANDLE, MPFROMLONG(system), 0));
  EXPECT_EQ(system, WinSendDlgItemMsg(dialog, kIcon, SM_QUERYHANDLE, 0, 0));
}

// The help handler captures nothing, so it hands its two arguments to the test through these
// variables.
HWND helpDialog = 0;
HWND helpFocus = 0;

TEST_F(Services, FocusFollowsTheTemplateAndF1AsksForHelpOnTheFocusedControl) {
  const HWND dialog = Load(kButtonDialog);
  WinShowWindow(dialog, 1);
  // Qt gives the keyboard focus only to widgets of the active window, so the dialog is activated
  // before the focus is queried.
  QApplication::setActiveWindow(WinQueryWidget(dialog));
  // The first tab stop from the top of the screen has the focus.
  EXPECT_EQ(WinWindowFromID(dialog, kCheckBox), WinQueryFocus(HWND_DESKTOP));
  ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, WinWindowFromID(dialog, kEntry)));
  EXPECT_EQ(WinWindowFromID(dialog, kEntry), WinQueryFocus(HWND_DESKTOP));

  WinSetHelpRequestHandler([](HWND d, HWND focus) {
    helpDialog = d;
    helpFocus = focus;
  });
  QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
  QApplication::sendEvent(WinQueryWidget(WinWindowFromID(dialog, kEntry)), &f1);
  // The handler is taken out before the checks, so that it does not stay installed for later
  // tests.
  WinSetHelpRequestHandler(nullptr);
  EXPECT_EQ(dialog, helpDialog);
  EXPECT_EQ(WinWindowFromID(dialog, kEntry), helpFocus);
}

TEST_F(Services, TimersPostTheirIdUntilStoppedAndRefuseImpossiblePeriods) {
  const HWND dialog = Load(kButtonDialog);
  EXPECT_EQ(100u, WinStartTimer(1, dialog, 100, 1));
  // The tick comes as a message, so the loop has to run until the log holds one.
  ASSERT_TRUE(PumpUntil([] { return !Recorded({WM_TIMER}).empty(); }));
  EXPECT_EQ(MPFROMSHORT(100), Recorded({WM_TIMER}).front().mp1);
  EXPECT_TRUE(WinStopTimer(1, dialog, 100));
  // The first stop removed the timer, so a second one finds nothing to stop and reports false.
  EXPECT_FALSE(WinStopTimer(1, dialog, 100));
  // As an unsigned value, -5000 wraps round to a huge period, which must be refused with 0, as
  // must a timer for a window handle that does not exist.
  EXPECT_EQ(0u, WinStartTimer(1, dialog, 101, static_cast<ULONG>(-5000)));
  EXPECT_EQ(0u, WinStartTimer(1, 0xFFFF, 102, 10));
}

struct BoxCall {
  HWND owner;
  std::string text;
  std::string title;
  ULONG windowId;
  ULONG style;
};
// The strings are copied, so they can be compared after the message box call has returned.
BoxCall lastBox;

TEST_F(Services, MessageBoxesCanBeAnsweredByTheTests) {
  const HWND dialog = Load(kButtonDialog);
  // The answerer stands in for the user: its return value becomes the result of WinMessageBox.
  WinSetMessageBoxAnswerer([](HWND owner, PCSZ text, PCSZ title, ULONG id, ULONG style) {
    lastBox = {owner, text, title, id, style};
    return MBID_YES;
  });
  const ULONG style = MB_YESNO | MB_INFORMATION | MB_MOVEABLE;
  EXPECT_EQ(MBID_YES, WinMessageBox(HWND_DESKTOP, dialog, "Delete Selected Names?", "Delete Names",
                                    0, style));
  WinSetMessageBoxAnswerer(nullptr);
  EXPECT_EQ(dialog, lastBox.owner);
  EXPECT_EQ("Delete Selected Names?", lastBox.text);
  EXPECT_EQ("Delete Names", lastBox.title);
  EXPECT_EQ(style, lastBox.style);
}

TEST_F(Services, ARealMessageBoxKeepsPostsFlowingAndOutlivesItsOwner) {
  const HWND dialog = Load(kButtonDialog);
  bool handledWhileOpen = false;
  // The handler answers WM_USER alone. For other messages it returns false, and RecordingProc
  // passes them on to WinDefDlgProc.
  MessageLog::SetHandler([&](HWND, ULONG msg, MPARAM, MPARAM, MRESULT*) {
    if (msg != WM_USER)
      return false;
    handledWhileOpen = true;
    // The owner goes while its box is open; then the box's No is pressed
    // from inside the box's loop.
    WinDestroyWindow(dialog);
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->isVisible() && top->windowTitle() == "Question") {
        for (QAbstractButton* button : top->findChildren<QAbstractButton*>()) {
          // The button's text may hold a mnemonic mark, as in "&No". The mark is removed from a
          // copy, so the button keeps its text.
          if (button->text().remove('&') == "No")
            button->click();
        }
      }
    }
    return true;
  });
  // The message is posted, not sent: it waits in the queue until the box's own loop runs, and so
  // is handled while the box is open. A sent one would run before the box exists.
  WinPostMsg(dialog, WM_USER, 0, 0);
  EXPECT_EQ(MBID_NO, WinMessageBox(HWND_DESKTOP, dialog, "<b>Sure?</b>", "Question", 0,
                                   MB_YESNO | MB_QUERY));
  EXPECT_TRUE(handledWhileOpen);
}

// A box stands centred over its owner, wherever that is; over an owner near
// an edge it stays on the screen; over an owner that is not on the screen
// (not shown, minimised, or shown but not yet mapped by the window system)
// in the middle of the screen: at the first start the main window, not
// shown yet, stands at the left edge, and when the port-in-use box comes it
// is shown but not yet mapped.
TEST_F(Services, AMessageBoxStandsCentredOverItsOwnerOnTheScreen) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const struct {
    const char* label;
    QPoint ownerAt;
    bool shown;
    bool minimised;
    bool mapped;  // Waited for until the window system has mapped it.
  } cases[] = {
      {"in the middle", {300, 200}, true, false, true},
      {"not shown yet", {0, 260}, false, false, false},
      {"minimised", {0, 260}, true, true, false},
      {"shown, not yet mapped", {0, 260}, true, false, false},
      {"at the left edge", {0, 300}, true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const HWND dialog = Load(kButtonDialog);
    QWidget* owner = WinQueryWidget(dialog);
    owner->move(c.ownerAt);
    if (c.shown)
      owner->show();
    if (c.minimised)
      owner->showMinimized();
    if (c.mapped) {
      ASSERT_TRUE(PumpUntil([owner] { return owner->testAttribute(Qt::WA_Mapped); }));
    }
    QRect box;
    QTimer::singleShot(0, [&box] {
      for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && top->windowTitle() == "Centred") {
          box = top->geometry();
          for (QAbstractButton* button : top->findChildren<QAbstractButton*>())
            button->click();
        }
      }
    });
    WinMessageBox(HWND_DESKTOP, dialog, "Where am I?", "Centred", 0, MB_OK);
    ASSERT_TRUE(box.isValid());
    EXPECT_TRUE(screen.contains(box)) << box.x() << "," << box.y();
    const QPoint centre = c.mapped ? owner->geometry().center() : screen.center();
    if (box.width() < owner->width() || !c.mapped) {
      EXPECT_LE(std::abs(box.center().x() - centre.x()), 2);
    }
    EXPECT_LE(std::abs(box.center().y() - centre.y()), 2);
    WinDestroyWindow(dialog);
  }
}

TEST_F(Services, PopupMenuCommandsReachTheOwner) {
  const HWND dialog = Load(kButtonDialog);
  // FindMenu knows only kTestMenu, so an unknown id must give 0.
  EXPECT_EQ(0u, WinLoadMenu(HWND_OBJECT, 0, 4242));
  const HWND menu = WinLoadMenu(HWND_OBJECT, 0, kTestMenu);
  ASSERT_NE(0u, menu);
  ASSERT_TRUE(WinPopupMenu(dialog, dialog, menu, 10, 10, 0,
                           PU_HCONSTRAIN | PU_VCONSTRAIN | PU_MOUSEBUTTON1 | PU_KEYBOARD));
  auto* qmenu = static_cast<QMenu*>(WinQueryWidget(menu));
  QStringList texts;
  for (QAction* action : qmenu->actions())
    texts << (action->isSeparator() ? QString("-") : action->text());
  // The template's "~" has become Qt's "&", and the entry without text a separator.
  EXPECT_EQ((QStringList{"&Send", "C&lear", "-", "E&xit"}), texts);
  // Action 1 is "C~lear", whose command id in the template is 702.
  qmenu->actions().at(1)->trigger();
  qmenu->close();
  // The command is posted to the owner, so it is not in the log until the queue has been worked
  // off.
  PumpPosted();
  ExpectSequence({{dialog, WM_COMMAND, kPosted, MPFROMSHORT(702), MPFROM2SHORT(CMDSRC_MENU, 0)}},
                 Recorded({WM_COMMAND}));
}

// From the keyboard (Shift+F10, or the Menu key, which Qt turns into a
// context menu event) the window is asked for its popup menu at the middle
// of the control with the focus, and the menu opens on the item it names.
TEST_F(Services, KeysAskForThePopupMenuAtTheFocusAndItOpensOnTheNamedItem) {
  const HWND dialog = Load(kButtonDialog);
  WinShowWindow(dialog, 1);
  QWidget* surface = WinQueryWidget(dialog);
  QWidget* button = WinQueryWidget(WinWindowFromID(dialog, kCancelButton));
  button->setFocus(Qt::TabFocusReason);
  const QPoint middle = button->mapTo(surface, button->rect().center());
  const MPARAM at = MPFROM2SHORT(middle.x(), surface->height() - 1 - middle.y());
  QKeyEvent shiftF10(QEvent::KeyPress, Qt::Key_F10, Qt::ShiftModifier);
  QApplication::sendEvent(button, &shiftF10);
  QKeyEvent plainF10(QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier);
  QApplication::sendEvent(button, &plainF10);
  QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, button->rect().center(),
                            button->mapToGlobal(button->rect().center()), Qt::NoModifier);
  QApplication::sendEvent(button, &menuKey);
  PumpPosted();
  ExpectSequence({{dialog, WM_CONTEXTMENU, kPosted, at, MPFROM2SHORT(0, 1)},
                  {dialog, WM_CONTEXTMENU, kPosted, at, MPFROM2SHORT(0, 1)}},
                 Recorded({WM_CONTEXTMENU}));

  const HWND menu = WinLoadMenu(HWND_OBJECT, 0, kTestMenu);
  ASSERT_TRUE(WinPopupMenu(dialog, dialog, menu, 10, 10, 702, PU_KEYBOARD | PU_SELECTITEM));
  auto* qmenu = static_cast<QMenu*>(WinQueryWidget(menu));
  ASSERT_NE(qmenu->activeAction(), nullptr);
  EXPECT_EQ(qmenu->activeAction()->text(), "C&lear");
  qmenu->close();
}

TEST_F(Services, AlarmsAreCounted) {
  // The count may already be above zero from earlier alarms, so only the difference is checked.
  const int before = WinQueryAlarmCount();
  EXPECT_TRUE(WinAlarm(HWND_DESKTOP, WA_ERROR));
  EXPECT_EQ(before + 1, WinQueryAlarmCount());
}

}  // namespace
