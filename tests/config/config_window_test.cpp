// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The configuration window: its page list, the notebook of six pages, the
// way each follows the other, and the close that closes every page in
// notebook order.
#include "config/config_window.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

#include "platform/win/controls/container.h"
#include "settings/debug_log.h"
#include "tests/config/config_fixture.h"

namespace {

using config_test::ConfigTest;
using config_test::Keys;

// Drives the configuration window through synthetic Qt events and window messages and checks that
// its icon list and its notebook agree on the page shown. A test calls Start and then OpenConfig,
// which must come before the helpers, since they look their controls up under config_. The two
// arrays below are parallel: position n names the same page in both, and the tests use it as the
// row in the list as well. A page added or moved in the window must therefore be added or moved in
// both.
constexpr ULONG PAGE_TEMPLATES[] = {DLG_USER_PAGE,  DLG_DEBUG_PAGE,     DLG_SETUP_PAGE,
                                    DLG_NAMES_PAGE, DLG_AUTOREPLY_PAGE, DLG_THREADS_PAGE};
const char* const ICON_TEXTS[] = {"User", "Debug", "Setup", "Names", "Auto\nReply", "Threads"};

class ConfigWindow : public ConfigTest {
 protected:
  HWND PageList() const { return WinWindowFromID(config_, CONFIG_PAGE_LIST); }

  std::vector<std::string> IconTexts() const {
    std::vector<std::string> texts;
    for (HRECORD r = ContainerFirstRecord(PageList()); r != 0;
         r = ContainerNextRecord(PageList(), r)) {
      // Made anew and zeroed for each record, so that a query that writes nothing yields an empty
      // text, not the one before. Column -1 asks for the text of an icon entry; the columns of the
      // Names list are asked for by 0 and up.
      char text[32] = {};
      ContainerQueryRecordText(PageList(), r, -1, sizeof text, text);
      texts.emplace_back(text);
    }
    return texts;
  }

  // The texts of the selected page-list entries.
  std::vector<std::string> SelectedIcons() const {
    std::vector<std::string> texts;
    for (HRECORD r = ContainerFirstSelected(PageList()); r != 0;
         r = ContainerNextSelected(PageList(), r)) {
      char text[32] = {};
      ContainerQueryRecordText(PageList(), r, -1, sizeof text, text);
      texts.emplace_back(text);
    }
    return texts;
  }

  // A click on the icon at position, as the user makes it.
  void ClickIcon(int position) const {
    auto* stack = static_cast<QStackedWidget*>(WinQueryWidget(PageList()));
    auto* icons = qobject_cast<QListView*>(stack->currentWidget());
    ASSERT_NE(icons, nullptr) << "the page list shows icons";
    const QModelIndex index = icons->model()->index(position, icons->modelColumn());
    const QPoint point = icons->visualRect(index).center();
    // Points are in viewport coordinates, as visualRect gives them, so both events go to the
    // viewport and not to the view. The left button counts as held during the press and no longer
    // at the release.
    QMouseEvent press(QEvent::MouseButtonPress, point, icons->viewport()->mapToGlobal(point),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, point, icons->viewport()->mapToGlobal(point),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(icons->viewport(), &press);
    QApplication::sendEvent(icons->viewport(), &release);
  }

  // Tells the buttons apart by their arrow, searching the notebook's whole widget tree; nullptr
  // when no button has it, which callers must check before clicking.
  QToolButton* NotebookButton(Qt::ArrowType arrow) const {
    const HWND notebook = WinWindowFromID(config_, CONFIG_NOTEBOOK);
    for (QToolButton* button : WinQueryWidget(notebook)->findChildren<QToolButton*>()) {
      if (button->arrowType() == arrow) {
        return button;
      }
    }
    return nullptr;
  }
};

TEST_F(ConfigWindow, OpensWithSixPagesInTableOrderAndTheUserPageOnTop) {
  Start();
  OpenConfig();
  EXPECT_EQ(IconTexts(), std::vector<std::string>(std::begin(ICON_TEXTS), std::end(ICON_TEXTS)));
  for (HRECORD r = ContainerFirstRecord(PageList()); r != 0;
       r = ContainerNextRecord(PageList(), r)) {
    EXPECT_NE(ContainerRecordIcon(PageList(), r), 0u) << "every entry has its icon";
  }
  const HWND notebook = WinWindowFromID(config_, CONFIG_NOTEBOOK);
  std::vector<ULONG> pages;
  // BKA_FIRST starts the walk without a page to go on from, BKA_NEXT goes on from the id just
  // handled, and 0 ends it. The template ids are thus gathered in notebook order.
  for (auto id = WinSendMsg(notebook, BKM_QUERYPAGEID, 0, MPFROM2SHORT(BKA_FIRST, 0)); id != 0;
       id = WinSendMsg(notebook, BKM_QUERYPAGEID, id, MPFROM2SHORT(BKA_NEXT, 0))) {
    const auto page = static_cast<HWND>(WinSendMsg(notebook, BKM_QUERYPAGEWINDOWHWND, id, 0));
    pages.push_back(WinQueryWindowUShort(page, QWS_ID));
    EXPECT_EQ(WinQueryWindow(page, QW_PARENT), notebook);
    EXPECT_NE(WinQueryWindowPtr(page, QWL_USER), nullptr) << "a page makes its own record";
  }
  EXPECT_EQ(pages, std::vector<ULONG>(std::begin(PAGE_TEMPLATES), std::end(PAGE_TEMPLATES)));
  EXPECT_EQ(TopPage(), Page(DLG_USER_PAGE));
  EXPECT_EQ(SelectedIcons(), std::vector<std::string>{"User"});
  EXPECT_NE(DebugLog().find("Setting Notebook Pages"), std::string::npos);
}

TEST_F(ConfigWindow, ClickingAnIconTurnsToItsPageAndOnlyItsIconStaysSelected) {
  Start();
  OpenConfig();
  // Starts away from 0, the page the window opens on, and visits each position once, so that every
  // click has to turn a page. The order jumps both ways and ends on a return to the first page.
  for (int position : {4, 5, 1, 3, 2, 0}) {
    SCOPED_TRACE(ICON_TEXTS[position]);
    ClickIcon(position);
    EXPECT_EQ(TopPage(), Page(PAGE_TEMPLATES[position]));
    EXPECT_EQ(SelectedIcons(), std::vector<std::string>{ICON_TEXTS[position]});
  }
}

TEST_F(ConfigWindow, TheNotebooksOwnButtonsMoveTheSelectionInThePageList) {
  Start();
  OpenConfig();
  QToolButton* next = NotebookButton(Qt::RightArrow);
  QToolButton* previous = NotebookButton(Qt::LeftArrow);
  ASSERT_NE(next, nullptr);
  ASSERT_NE(previous, nullptr);
  next->click();
  next->click();
  EXPECT_EQ(TopPage(), Page(DLG_SETUP_PAGE));
  EXPECT_EQ(SelectedIcons(), std::vector<std::string>{"Setup"});
  previous->click();
  EXPECT_EQ(SelectedIcons(), std::vector<std::string>{"Debug"});
}

// The page list keeps the focus while the user turns the pages with its
// arrows: a page shown for the first time does not take the focus into its
// first control, where the next arrow would act on the page instead.
TEST_F(ConfigWindow, TurningPagesWithTheArrowsLeavesTheFocusOnThePageList) {
  Start();
  OpenConfig();
  QWidget* icons = static_cast<QStackedWidget*>(WinQueryWidget(PageList()))->currentWidget();
  icons->setFocus(Qt::TabFocusReason);
  // The window's focusWidget is asked, not the application's, because it names the focused child
  // even while the window is not active.
  QWidget* window = icons->window();
  ASSERT_EQ(window->focusWidget(), icons);
  for (int position = 1; position < 6; ++position) {
    SCOPED_TRACE(ICON_TEXTS[position]);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(icons, &down);
    EXPECT_EQ(TopPage(), Page(PAGE_TEMPLATES[position]));
    EXPECT_EQ(window->focusWidget(), icons);
  }
}

TEST_F(ConfigWindow, AChoiceWithNothingSelectedChangesNothing) {
  Start();
  OpenConfig();
  ClickIcon(2);
  // Row 2 is unselected directly and the list's notice is then sent by hand, so the window handles
  // a change of emphasis while no record is selected. The page must stay Setup, not fall back to
  // the first.
  ContainerSelectRecord(PageList(), ContainerFirstSelected(PageList()), 0);
  WinSendMsg(config_, WM_CONTROL, MPFROM2SHORT(CONFIG_PAGE_LIST, CN_EMPHASIS), 0);
  EXPECT_EQ(TopPage(), Page(DLG_SETUP_PAGE));
}

TEST_F(ConfigWindow, EscapeAndOtherCommandsLeaveTheWindowOpen) {
  Start();
  OpenConfig();
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(WinQueryWidget(config_), &escape);
  QApplication::sendEvent(WinQueryWidget(Page(DLG_NAMES_PAGE)), &escape);
  WinPostMsg(config_, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPVOID);
  // The command was posted, so it must be handled before the checks; with it still queued the
  // window would be open whatever the command does.
  shell_test::PumpUntil([] { return WinQueryQueuedCount() == 0; });
  EXPECT_TRUE(WinIsWindow(0, config_));
  for (ULONG page : PAGE_TEMPLATES) {
    EXPECT_NE(Page(page), 0u) << page;
  }
}

TEST_F(ConfigWindow, MinimisingHidesDoneAndThePageListAndRestoringShowsThem) {
  Start();
  OpenConfig();
  WinShowWindow(config_, 1);
  const ULONG hidden[] = {CONFIG_DONE, CONFIG_PAGE_LIST};
  const ULONG kept[] = {CONFIG_NOTEBOOK, CONFIG_CAPTION};
  SWP place;
  WinQueryWindowPos(config_, &place);
  place.fl = SWP_MINIMIZE;
  WinSendMsg(config_, WM_MINMAXFRAME, MPFROMHWND(config_), MPFROMP(&place));
  for (ULONG id : hidden) {
    // isHidden reads the control's own state, where isVisible would also be false because of a
    // hidden parent.
    EXPECT_TRUE(config_test::Widget(config_, id)->isHidden()) << id;
  }
  for (ULONG id : kept) {
    EXPECT_FALSE(config_test::Widget(config_, id)->isHidden()) << id;
  }
  place.fl = SWP_RESTORE;
  WinSendMsg(config_, WM_MINMAXFRAME, MPFROMHWND(config_), MPFROMP(&place));
  for (ULONG id : hidden) {
    EXPECT_FALSE(config_test::Widget(config_, id)->isHidden()) << id;
  }
}

// Every way of closing closes the six pages in notebook order, and with
// nothing changed nothing is written but the Names page's split bar.
TEST_F(ConfigWindow, EveryCloseClosesThePagesInOrderAndWritesOnlyTheSplitBar) {
  const struct {
    const char* label;
    void (*close)(HWND config);
  } ways[] = {
      {"Done", [](HWND config) { config_test::Click(config, CONFIG_DONE); }},
      {"frame close",
       [](HWND config) {
         QCloseEvent close;
         QApplication::sendEvent(WinQueryWidget(config), &close);
       }},
      {"posted WM_CLOSE", [](HWND config) { WinPostMsg(config, WM_CLOSE, MPVOID, MPVOID); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.label);
    ResetDebugLogState();
    // The split of -1 is replaced by a real position when the Names page opens, which makes the
    // value saved at the close differ from the stored one. Without that the single changed key
    // expected below would not appear.
    Start({{SET_LOG_JOTNET, "y"},
           {SET_SEND_LINES, "42"},
           {SET_BEEP, "1"},
           {SET_THREADS, "2"},
           {SET_SPLIT_PERCENT_CONFIG, "-1"}});
    const Keys before = SectionKeys();
    OpenConfig();
    // Queued before WinProcessDlg, which returns only once the dialog is dismissed; the timer
    // fires inside its loop.
    QTimer::singleShot(0, [&way, this] { way.close(config_); });
    EXPECT_EQ(WinProcessDlg(config_), DID_CANCEL);
    EXPECT_FALSE(WinIsWindow(0, config_));
    const Keys changed = ChangedKeys(before, SectionKeys());
    // Stops here on an empty result, because the next line reads the first element.
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed.begin()->first, "SplitPercentConfig");

    const std::string log = DebugLog();
    std::size_t at = 0;
    for (const char* line : {"Closing O_USER", "Closing O_DEBUG", "Closing O_CONFIG",
                             "Closing O_NAMES", "Closing O_AUTO", "Closing O_THREADS",
                             "ulPageId = 0", "Deleting (6) records from options container"}) {
      // Each search begins where the last line was found, so a line that appears too early is
      // missed. After one miss at is npos and the remaining searches fail too.
      at = log.find(line, at);
      EXPECT_NE(at, std::string::npos) << line << " in order in\n" << log;
    }
    // One more than the six pages: the line with 0 counts as well.
    EXPECT_EQ(program_copy::CountOccurrences(log, "ulPageId = "), 7);
  }
}

}  // namespace
