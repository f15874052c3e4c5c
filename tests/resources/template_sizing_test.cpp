// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The windows that can be made larger than their templates: never smaller
// than the template, and each control moved and grown by its share of the
// growth, so that what lies below keeps to the bottom, what is on the right
// keeps to the right, and the list and the note take the new room.
#include <gtest/gtest.h>

#include <QWidget>
#include <map>

#include "platform/win/pmwin.h"
#include "platform/win/test_seams.h"
#include "resources/resource_ids.h"

namespace {

QRect Place(HWND dialog, ULONG id) {
  return WinQueryWidget(WinWindowFromID(dialog, id))->geometry();
}

TEST(TemplateSizing, SendNoteGivesTheListAndTheNoteHalfTheNewHeightEach) {
  const HWND dialog =
      WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, WinDefDlgProc, NULLHANDLE, DLG_SEND_NOTE, nullptr);
  ASSERT_NE(dialog, 0u);
  WinShowWindow(dialog, 1);
  QWidget* widget = WinQueryWidget(dialog);
  const QSize templateSize = widget->size();
  EXPECT_EQ(widget->minimumSize(), templateSize);
  const ULONG ids[] = {SEND_NOTE_NAMES, SEND_NOTE_TEXT,  SEND_NOTE_TEXT_LABEL, SEND_NOTE_TO_LABEL,
                       SEND_NOTE_SEND,  SEND_NOTE_CLOSE, SEND_NOTE_STATUS};
  std::map<ULONG, QRect> before;
  for (const ULONG id : ids) {
    before[id] = Place(dialog, id);
  }
  widget->resize(templateSize + QSize(100, 80));

  // Moves (x, y) and growths (width, height) in Qt's terms, y downwards.
  const struct {
    ULONG id;
    int dx, dy, dw, dh;
  } expected[] = {
      {SEND_NOTE_TO_LABEL, 0, 0, 0, 0},    {SEND_NOTE_NAMES, 0, 0, 100, 40},
      {SEND_NOTE_TEXT_LABEL, 0, 40, 0, 0}, {SEND_NOTE_TEXT, 0, 40, 100, 40},
      {SEND_NOTE_STATUS, 0, 80, 100, 0},   {SEND_NOTE_SEND, 100, 80, 0, 0},
      {SEND_NOTE_CLOSE, 100, 80, 0, 0},
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(testing::Message() << "control " << e.id);
    const QRect now = Place(dialog, e.id);
    const QRect was = before[e.id];
    EXPECT_EQ(now.x() - was.x(), e.dx);
    EXPECT_EQ(now.y() - was.y(), e.dy);
    EXPECT_EQ(now.width() - was.width(), e.dw);
    EXPECT_EQ(now.height() - was.height(), e.dh);
  }
  // Back at the template size, everything is where the template put it.
  widget->resize(templateSize);
  for (const ULONG id : ids) {
    EXPECT_EQ(Place(dialog, id), before[id]) << "control " << id;
  }
  WinDestroyWindow(dialog);
}

TEST(TemplateSizing, WindowsOfFixedSizeKeepIt) {
  for (const ULONG id : {DLG_ABOUT, DLG_AUTOREPLY_DISPLAY}) {
    const HWND dialog =
        WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, WinDefDlgProc, NULLHANDLE, id, nullptr);
    ASSERT_NE(dialog, 0u);
    const QWidget* widget = WinQueryWidget(dialog);
    EXPECT_EQ(widget->minimumSize(), widget->maximumSize()) << "template " << id;
    WinDestroyWindow(dialog);
  }
}

}  // namespace
