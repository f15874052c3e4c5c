// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A window made from each of the program's templates has every control of
// its template, with the template's id, text and kind, and closes cleanly.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QStackedWidget>
#include <QWidget>
#include <ostream>
#include <string>
#include <vector>

#include "platform/win/pmwin.h"
#include "platform/win/test_seams.h"
#include "resources/resource_ids.h"

namespace {

// What the procedure of a test window saw, in order.
std::vector<std::pair<HWND, ULONG>>& Seen() {
  // One list serves the whole test process, so it outlives each case and has to be cleared before
  // a new one.
  static std::vector<std::pair<HWND, ULONG>> seen;
  return seen;
}

// Records only creation and destruction and hands every message on, so the window still behaves as
// a default dialog. The configuration window that hosts a page uses this procedure too, which is
// why each entry carries its handle.
MRESULT RecordingProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_INITDLG || msg == WM_DESTROY) {
    Seen().emplace_back(hwnd, msg);
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

// Whether widget is of the kind that the template's class and style ask
// for, as far as the kind shows in the widget: the Qt class of a simple
// control, and for the composite ones the part that makes them what they
// are (a view of items, a stack of pages).
bool IsOfKind(const QWidget& widget, const ControlTemplate& control) {
  switch (control.windowClass) {
    case WC_BUTTON:
      return widget.inherits(
          (control.style & (BS_CHECKBOX | BS_AUTOCHECKBOX)) != 0 ? "QCheckBox" : "QPushButton");
    case WC_STATIC:
      // The kind of static control is a number in the low byte, not a flag, so the higher style
      // bits are masked off before comparing.
      return widget.inherits((control.style & 0xFF) == SS_GROUPBOX ? "QGroupBox" : "QLabel");
    case WC_ENTRYFIELD:
      return widget.inherits("QLineEdit");
    case WC_MLE:
      return widget.inherits("QPlainTextEdit");
    case WC_SPINBUTTON:
      return widget.inherits("QAbstractSpinBox");
    case WC_LISTBOX:
      return widget.inherits("QAbstractItemView");
    case WC_CONTAINER:
      // The composite widget is not a view itself, so its descendants are searched, unlike the
      // list box above, which must be a view.
      return widget.findChild<QAbstractItemView*>() != nullptr;
    case WC_NOTEBOOK:
      return widget.findChild<QStackedWidget*>() != nullptr;
    case WC_ROWLIST:
      return widget.inherits("QAbstractItemView");
    default:
      // A class without a case fails the check, so a template that brings in a new class needs a
      // case here.
      return false;
  }
}

std::string WindowText(HWND hwnd) {
  char buffer[512] = {};
  WinQueryWindowText(hwnd, sizeof buffer, buffer);
  return buffer;
}

// The ASSERT checks leave only this function, so after a missing control the caller still goes on
// to destroy the window.
void ExpectControlsOfTemplate(HWND dialog, const DialogTemplate& dialogTemplate) {
  for (int i = 0; i < dialogTemplate.controlCount; ++i) {
    const ControlTemplate& control = dialogTemplate.controls[i];
    SCOPED_TRACE(testing::Message()
                 << "template " << dialogTemplate.id << ", control " << control.id);
    const HWND hwnd = WinWindowFromID(dialog, control.id);
    ASSERT_NE(hwnd, 0u);
    EXPECT_EQ(WinQueryWindowUShort(hwnd, QWS_ID), control.id);
    EXPECT_EQ(WinQueryWindow(hwnd, QW_PARENT), dialog);
    const QWidget* widget = WinQueryWidget(hwnd);
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(IsOfKind(*widget, control))
        << widget->metaObject()->className() << " is not of class " << control.windowClass;
    const bool hasText = control.windowClass == WC_BUTTON || control.windowClass == WC_STATIC;
    if (hasText && (control.style & 0xFF) != SS_ICON) {
      EXPECT_EQ(WindowText(hwnd), control.text);
    }
    // A child of a hidden window counts as hidden whatever its own style says, so the visibility
    // style can only be checked while the dialog shows. The test itself shows only windows that
    // are not pages.
    if (WinIsWindowVisible(dialog)) {
      EXPECT_EQ(WinIsWindowVisible(hwnd) != 0, (control.style & WS_VISIBLE) != 0);
    }
  }
}

struct TemplateCase {
  ULONG id;
  bool page;  // Opened as a page of the configuration window.
};

// Found by GoogleTest through the argument's type; without it a failing case would be printed as
// raw bytes.
void PrintTo(const TemplateCase& c, std::ostream* out) {
  *out << "template " << c.id << (c.page ? " as a page" : "");
}

class TemplateWindowTest : public testing::TestWithParam<TemplateCase> {};

TEST_P(TemplateWindowTest, OpensWithEveryControlAndClosesCleanly) {
  const TemplateCase& c = GetParam();
  const DialogTemplate* dialogTemplate = WinQueryResources()->findDialog(c.id);
  ASSERT_NE(dialogTemplate, nullptr);
  Seen().clear();

  // Stays 0 for a window of its own, and the end of the test goes by that to know whether there is
  // a host to destroy.
  HWND host = 0;
  if (c.page) {
    host =
        WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, RecordingProcedure, NULLHANDLE, DLG_CONFIG, nullptr);
    ASSERT_NE(host, 0u);
  }
  const HWND parent = c.page ? host : HWND_DESKTOP;
  // The parent is also the owner. WM_INITDLG arrives while the window is being loaded, so it is
  // recorded before the handle is known here.
  const HWND dialog = WinLoadDlg(parent, parent, RecordingProcedure, NULLHANDLE, c.id, nullptr);
  ASSERT_NE(dialog, 0u);
  EXPECT_EQ(WinQueryWindowUShort(dialog, QWS_ID), c.id);
  if (!c.page) {
    // Only a window directly on the desktop can be found there by its id; a page is a child of its
    // host.
    EXPECT_EQ(WinWindowFromID(HWND_DESKTOP, c.id), dialog);
    char title[256] = {};
    WinQueryWindowText(dialog, sizeof title, title);
    EXPECT_STREQ(title, dialogTemplate->title);
    WinShowWindow(dialog, 1);
    EXPECT_TRUE(WinIsWindowVisible(dialog));
  }
  ExpectControlsOfTemplate(dialog, *dialogTemplate);

  // The handles are collected while the dialog lives, since afterwards its controls can no longer
  // be looked up by id.
  std::vector<HWND> controls;
  for (int i = 0; i < dialogTemplate->controlCount; ++i) {
    controls.push_back(WinWindowFromID(dialog, dialogTemplate->controls[i].id));
  }
  EXPECT_TRUE(WinDestroyWindow(dialog));
  EXPECT_FALSE(WinIsWindow(1, dialog));
  for (HWND control : controls) {
    EXPECT_FALSE(WinIsWindow(1, control)) << "control outlived its window";
  }
  // Comparing whole lists also catches a message that came twice or in the wrong order, not just
  // one that is missing.
  const std::vector<std::pair<HWND, ULONG>> expected = {{dialog, WM_INITDLG}, {dialog, WM_DESTROY}};
  std::vector<std::pair<HWND, ULONG>> seen;
  for (const auto& message : Seen()) {
    // The host's own WM_INITDLG is in the shared list as well and is left out here.
    if (message.first == dialog) {
      seen.push_back(message);
    }
  }
  EXPECT_EQ(seen, expected);
  if (host != 0) {
    EXPECT_TRUE(WinDestroyWindow(host));
  }
}

// The list is kept by hand: a new template is tested only once it is added, with true if it must
// be opened inside DLG_CONFIG.
INSTANTIATE_TEST_SUITE_P(
    EveryTemplate, TemplateWindowTest,
    testing::Values(TemplateCase{DLG_MAIN, false}, TemplateCase{DLG_SEND_NOTE, false},
                    TemplateCase{DLG_CONFIG, false}, TemplateCase{DLG_RECEIVED_NOTE, false},
                    TemplateCase{DLG_REPLY, false}, TemplateCase{DLG_USER_PAGE, true},
                    TemplateCase{DLG_DEBUG_PAGE, true}, TemplateCase{DLG_SETUP_PAGE, true},
                    TemplateCase{DLG_NAMES_PAGE, true}, TemplateCase{DLG_AUTOREPLY_DISPLAY, false},
                    TemplateCase{DLG_AUTOREPLY_PAGE, true}, TemplateCase{DLG_ABOUT, false},
                    TemplateCase{DLG_THREADS_PAGE, true}, TemplateCase{DLG_HISTORY, false},
                    TemplateCase{DLG_NETWORK_COPIES, false}),
    [](const testing::TestParamInfo<TemplateCase>& info) {
      // GoogleTest wants unique names of letters, digits and underscores, so a template id may
      // appear only once in the list.
      return "Template" + std::to_string(info.param.id);
    });

}  // namespace
