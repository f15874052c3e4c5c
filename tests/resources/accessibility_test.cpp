// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What a screen reader is told about the program's windows, read through
// Qt's accessibility interfaces: each window's role and name, the names of
// the controls that have no text of their own, the order of the children,
// names that follow a label's new text, and the help: descriptions and the
// viewer.
// The events that announce a window's arrival and a status list's new line
// reach a screen reader only through the desktop's accessibility bus; the
// user tests read them there (tests/user/screen_reader_test.cpp).
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QPlainTextEdit>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/win/help/help_manager.h"
#include "platform/win/pmwin.h"
#include "platform/win/test_seams.h"
#include "resources/resource_ids.h"
#include "tests/support/temp_dir.h"

namespace {

MRESULT QuietProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

QAccessibleInterface* Accessible(HWND hwnd) {
  QWidget* widget = WinQueryWidget(hwnd);
  return widget != nullptr ? QAccessible::queryAccessibleInterface(widget) : nullptr;
}

// What a screen reader reads for a control: the widget that takes its
// focus (a container's view on top), else the control's own.
QAccessibleInterface* ReadFor(HWND hwnd) {
  QWidget* widget = WinQueryWidget(hwnd);
  if (widget != nullptr && widget->focusProxy() != nullptr)
    widget = widget->focusProxy();
  return widget != nullptr ? QAccessible::queryAccessibleInterface(widget) : nullptr;
}

std::string NameOf(QAccessibleInterface* accessible) {
  return accessible != nullptr ? accessible->text(QAccessible::Name).toStdString() : "(none)";
}

// A window of one of the program's templates, opened as the program opens
// it: at the top level, or as a page of a configuration window.
class OpenedWindow {
 public:
  OpenedWindow(ULONG templateId, bool page) {
    if (page)
      host_ =
          WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, QuietProcedure, NULLHANDLE, DLG_CONFIG, nullptr);
    const HWND parent = page ? host_ : HWND_DESKTOP;
    window_ = WinLoadDlg(parent, parent, QuietProcedure, NULLHANDLE, templateId, nullptr);
  }
  ~OpenedWindow() {
    WinDestroyWindow(window_);
    if (host_ != 0)
      WinDestroyWindow(host_);
  }
  OpenedWindow(const OpenedWindow&) = delete;
  OpenedWindow& operator=(const OpenedWindow&) = delete;

  HWND Window() const { return window_; }
  HWND Control(ULONG id) const { return WinWindowFromID(window_, id); }

 private:
  HWND host_ = 0;
  HWND window_ = 0;
};

struct WindowCase {
  ULONG templateId;
  bool page;
  QAccessible::Role role;
  const char* name;
};

void PrintTo(const WindowCase& c, std::ostream* out) {
  *out << "template " << c.templateId;
}

class WindowRoleTest : public testing::TestWithParam<WindowCase> {};

TEST_P(WindowRoleTest, WindowHasTheRoleAndNameOfItsTemplate) {
  const WindowCase& c = GetParam();
  OpenedWindow window(c.templateId, c.page);
  ASSERT_NE(window.Window(), 0u);
  QAccessibleInterface* accessible = Accessible(window.Window());
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(accessible->role(), c.role);
  EXPECT_EQ(NameOf(accessible), c.name);
}

INSTANTIATE_TEST_SUITE_P(
    EveryWindow, WindowRoleTest,
    testing::Values(WindowCase{DLG_MAIN, false, QAccessible::Window, "Jotnet/2"},
                    WindowCase{DLG_SEND_NOTE, false, QAccessible::Dialog, "Send Note"},
                    WindowCase{DLG_CONFIG, false, QAccessible::Dialog, "Configure Jotnet/2"},
                    WindowCase{DLG_REPLY, false, QAccessible::Dialog, "Reply To:"},
                    // Untitled until a note fills them; the title bar shows a blank.
                    WindowCase{DLG_RECEIVED_NOTE, false, QAccessible::Dialog, " "},
                    WindowCase{DLG_AUTOREPLY_DISPLAY, false, QAccessible::Dialog, " "},
                    WindowCase{DLG_ABOUT, false, QAccessible::Dialog, "About Jotnet/2"},
                    WindowCase{DLG_USER_PAGE, true, QAccessible::PropertyPage, "User"},
                    WindowCase{DLG_DEBUG_PAGE, true, QAccessible::PropertyPage, "Debug"},
                    WindowCase{DLG_SETUP_PAGE, true, QAccessible::PropertyPage, "Setup"},
                    WindowCase{DLG_NAMES_PAGE, true, QAccessible::PropertyPage, "Names"},
                    WindowCase{DLG_AUTOREPLY_PAGE, true, QAccessible::PropertyPage, "Auto Reply"},
                    WindowCase{DLG_THREADS_PAGE, true, QAccessible::PropertyPage, "Threads"}),
    [](const testing::TestParamInfo<WindowCase>& info) {
      return "Template" + std::to_string(info.param.templateId);
    });

// The controls without a text of their own, and what they are called. The
// note windows' titles start empty; their editors are named by the group box
// around them.
TEST(AccessibleNames, ControlsWithoutTextAreNamedAsTheyAreLabelled) {
  const struct {
    ULONG templateId;
    bool page;
    ULONG control;
    const char* name;
  } cases[] = {
      {DLG_MAIN, false, MAIN_STATUS_LIST, "Status"},
      {DLG_MAIN, false, MAIN_ICON, "Program icon"},
      {DLG_SEND_NOTE, false, SEND_NOTE_NAMES, "Recipients"},
      {DLG_SEND_NOTE, false, SEND_NOTE_TEXT, "Note to send"},
      {DLG_CONFIG, false, CONFIG_PAGE_LIST, "Pages"},
      {DLG_RECEIVED_NOTE, false, RECEIVED_NOTE, "Host"},
      {DLG_REPLY, false, REPLY_TEXT, "Reply"},
      {DLG_AUTOREPLY_DISPLAY, false, AUTOREPLY_TEXT, "Auto Response from jotnet:"},
      {DLG_ABOUT, false, ABOUT_ICON, "Program icon"},
      {DLG_USER_PAGE, true, USER_NAME, "Enter your name"},
      {DLG_DEBUG_PAGE, true, DEBUG_LINES, "Lines"},
      {DLG_SETUP_PAGE, true, SETUP_CLEAR_AUTO, "Seconds to clear AutoReply's"},
      {DLG_SETUP_PAGE, true, SETUP_FREQUENCY, "Frequency"},
      {DLG_SETUP_PAGE, true, SETUP_DURATION, "Duration"},
      {DLG_NAMES_PAGE, true, NAMES_NAME, "Name"},
      {DLG_NAMES_PAGE, true, NAMES_HOST, "Host"},
      {DLG_NAMES_PAGE, true, NAMES_PORT, "Port"},
      {DLG_NAMES_PAGE, true, NAMES_LIST, "Address book"},
      {DLG_AUTOREPLY_PAGE, true, AUTO_PAGE_TEXT, "Enter your reply message (255 characters)"},
      {DLG_THREADS_PAGE, true, THREADS_COUNT, "Number of Send Threads"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "template " << c.templateId << ", control " << c.control);
    OpenedWindow window(c.templateId, c.page);
    EXPECT_EQ(NameOf(ReadFor(window.Control(c.control))), c.name);
  }
}

// The note's editor is named by the group box that the window titles with
// the sender's name, whatever the name is.
TEST(AccessibleNames, EditorFollowsTheTitleOfItsGroupBox) {
  OpenedWindow window(DLG_RECEIVED_NOTE, false);
  ASSERT_TRUE(WinSetDlgItemText(window.Window(), RECEIVED_NAME_GROUP, "Ann Smith"));
  EXPECT_EQ(NameOf(Accessible(window.Control(RECEIVED_NOTE))), "Ann Smith");
  ASSERT_TRUE(WinSetDlgItemText(window.Window(), RECEIVED_NAME_GROUP, ""));
  EXPECT_EQ(NameOf(Accessible(window.Control(RECEIVED_NOTE))), "");
}

// A list of items is read through the view the user works in: the
// container's name is on the view that takes the focus given to it.
TEST(AccessibleNames, ContainerGivesItsFocusAndNameToItsView) {
  OpenedWindow window(DLG_SEND_NOTE, false);
  WinShowWindow(window.Window(), 1);
  ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, window.Control(SEND_NOTE_NAMES)));
  QWidget* focused = WinQueryWidget(window.Window())->focusWidget();
  ASSERT_NE(focused, nullptr);
  EXPECT_NE(focused, WinQueryWidget(window.Control(SEND_NOTE_NAMES)));
  EXPECT_EQ(WinWindowFromWidget(focused), window.Control(SEND_NOTE_NAMES));
  EXPECT_EQ(NameOf(QAccessible::queryAccessibleInterface(focused)), "Recipients");
}

// The controls of a window in the window's tab order: the order the focus
// chain takes through them, whatever the stacking order of the widgets
// (a group box lies below the controls it frames).
std::vector<HWND> ControlsInFocusChain(HWND window) {
  QWidget* dialog = WinQueryWidget(window);
  std::vector<HWND> order;
  for (QWidget* widget = dialog->nextInFocusChain(); widget != dialog;
       widget = widget->nextInFocusChain()) {
    for (QWidget* up = widget; up != nullptr && up != dialog; up = up->parentWidget()) {
      if (up->parentWidget() == dialog) {
        // A widget of the window's own that is no control (its announcer)
        // maps to the window itself.
        const HWND control = WinWindowFromWidget(up);
        if (control != 0 && control != window &&
            std::find(order.begin(), order.end(), control) == order.end())
          order.push_back(control);
        break;
      }
    }
  }
  return order;
}

std::vector<HWND> AccessibleChildren(HWND window) {
  QAccessibleInterface* accessible = Accessible(window);
  std::vector<HWND> children;
  for (int i = 0; accessible != nullptr && i < accessible->childCount(); ++i) {
    if (QAccessibleInterface* child = accessible->child(i))
      children.push_back(WinWindowFromWidget(static_cast<QWidget*>(child->object())));
  }
  return children;
}

TEST(AccessibleTree, ChildrenComeInTheTabOrderOfTheWindow) {
  const struct {
    ULONG templateId;
    bool page;
  } cases[] = {{DLG_MAIN, false},          {DLG_SEND_NOTE, false}, {DLG_CONFIG, false},
               {DLG_RECEIVED_NOTE, false}, {DLG_REPLY, false},     {DLG_AUTOREPLY_DISPLAY, false},
               {DLG_ABOUT, false},         {DLG_USER_PAGE, true},  {DLG_DEBUG_PAGE, true},
               {DLG_SETUP_PAGE, true},     {DLG_NAMES_PAGE, true}, {DLG_AUTOREPLY_PAGE, true},
               {DLG_THREADS_PAGE, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "template " << c.templateId);
    OpenedWindow window(c.templateId, c.page);
    const std::vector<HWND> children = AccessibleChildren(window.Window());
    EXPECT_EQ(children, ControlsInFocusChain(window.Window()));
    EXPECT_EQ(children.size(), static_cast<std::size_t>(
                                   WinQueryResources()->findDialog(c.templateId)->controlCount));
  }
}

// The help, as a screen reader gives it: each window and control described
// by the opening of its panel (its first sentence), and the
// viewer a dialog whose text is read under the panel's title.
class AccessibleHelp : public testing::Test {
 protected:
  void SetUp() override {
    directory_.WriteFile(
        "small.hlp",
        "JOTNET2-HELP 1\n"
        ".panel 1100 Sending a note\nWrite a note here.\n- To whom\n\nMore about it.\n"
        ".panel 1130 Recipients\nThe people who get the note.\n");
    const std::string library = directory_.FilePath("small.hlp");
    HELPINIT init;
    init.helpTableId = HELP_TABLE_MAIN;
    init.helpWindowTitle = "Help for Jotnet/2";
    init.helpLibraryName = library.c_str();
    help_ = WinCreateHelpInstance(1, &init);
    ASSERT_NE(help_, 0u);
    ASSERT_TRUE(WinAssociateHelpInstance(help_, window_.Window()));
  }
  void TearDown() override {
    WinAssociateHelpInstance(0, window_.Window());
    if (help_ != 0) {
      EXPECT_TRUE(WinDestroyHelpInstance(help_));
    }
  }

  static std::string Description(QAccessibleInterface* accessible) {
    return accessible != nullptr ? accessible->text(QAccessible::Description).toStdString()
                                 : "(none)";
  }

  TempDir directory_;
  OpenedWindow window_{DLG_SEND_NOTE, false};
  HWND help_ = 0;
};

TEST_F(AccessibleHelp, DescriptionsAreTheOpeningsOfThePanels) {
  EXPECT_EQ(Description(Accessible(window_.Window())), "Write a note here.");
  EXPECT_EQ(Description(ReadFor(window_.Control(SEND_NOTE_NAMES))), "The people who get the note.");
  // A control without a panel of its own has no description.
  EXPECT_EQ(Description(ReadFor(window_.Control(SEND_NOTE_TEXT))), "");
}

TEST_F(AccessibleHelp, ViewerIsADialogThatReadsItsTextUnderThePanelTitle) {
  ShowHelpForWindow(window_.Window(), window_.Control(SEND_NOTE_NAMES));
  QWidget* viewer = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->isVisible() && widget->windowTitle() == "Help for Jotnet/2")
      viewer = widget;
  }
  ASSERT_NE(viewer, nullptr);
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(viewer);
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(accessible->role(), QAccessible::Dialog);
  auto* text = viewer->findChild<QPlainTextEdit*>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(NameOf(QAccessible::queryAccessibleInterface(text)), "Recipients");
  viewer->hide();
}

}  // namespace
