// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/desktop/window_check.h"

#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "platform/win/test_seams.h"

namespace desktop_check {

namespace {

// The window manager frames a window some time after it is shown, and may
// move it once more; the placement counts when two looks agree.
bool SettledPlacement(unsigned long windowId, XPlacement* placement) {
  XPlacement before;
  for (int attempt = 0; attempt < 50; ++attempt) {
    Pump(100);
    if (!QueryPlacement(windowId, placement) || !placement->framed)
      continue;
    if (placement->client == before.client && placement->frame == before.frame) {
      Pump(300);
      return QueryPlacement(windowId, placement);
    }
    before = *placement;
  }
  return false;
}

// A control's rectangle on the screen, in device pixels, from its place in
// the client area and where the X server has the client area.
QRect ScreenRect(const QWidget* control, const QWidget* client, const QRect& clientOnScreen) {
  const qreal ratio = client->devicePixelRatioF();
  const QPoint at = control->mapTo(client, QPoint(0, 0));
  const QRectF rect(at.x() * ratio, at.y() * ratio, control->width() * ratio,
                    control->height() * ratio);
  return rect.toAlignedRect().translated(clientOnScreen.topLeft());
}

bool Offered(const std::vector<std::string>& actions, const std::string& action) {
  return std::find(actions.begin(), actions.end(), action) != actions.end();
}

}  // namespace

Expect AllWhole(ULONG) {
  return Expect::Whole;
}

void Pump(int milliseconds) {
  WinPumpUntil([](void*) { return false; }, nullptr, milliseconds);
}

std::string Describe(const QRect& rect) {
  std::ostringstream text;
  text << rect.width() << "x" << rect.height() << "+" << rect.x() << "+" << rect.y();
  return text.str();
}

Checker::Checker(std::string folder)
    : folder_(std::move(folder)), report_(folder_ + "/report.txt") {}

void Checker::Fail(const std::string& name, const std::string& what) {
  ++failures_;
  const std::string line = name + ": " + what;
  std::fprintf(stderr, "FAIL %s\n", line.c_str());
  report_ << "FAIL " << line << "\n";
  report_.flush();
}

void Checker::Note(const std::string& name, const std::string& what) {
  report_ << "ok   " << name << ": " << what << "\n";
}

// The controls of dialog's template that the form shows, against bounds
// (the visible client area, or the part of it a notebook page has).
void Checker::CheckControls(const Capture& capture, HWND dialog, const QRect& bounds,
                            const QRect& client, std::vector<Mark>* marks) {
  const QWidget* clientWidget = WinQueryWidget(capture.window);
  const DialogTemplate* dialogTemplate =
      WinQueryResources()->findDialog(WinQueryWindowUShort(dialog, QWS_ID));
  // At a fractional scale a control's edge may fall on either of two pixels.
  const qreal ratio = clientWidget->devicePixelRatioF();
  const int slack = ratio == std::floor(ratio) ? 0 : 1;
  const std::string where = dialog == capture.window ? "" : "page ";
  for (int i = 0; i < dialogTemplate->controlCount; ++i) {
    const ULONG id = dialogTemplate->controls[i].id;
    const QWidget* control = WinQueryWidget(WinWindowFromID(dialog, id));
    if (control == nullptr || !control->isVisibleTo(clientWidget))
      continue;
    const QRect rect = ScreenRect(control, clientWidget, client);
    const std::string name = where + "control " + std::to_string(id) + " at " + Describe(rect);
    const Expect expect = capture.expect(id);
    bool passed = true;
    if (expect == Expect::Whole) {
      passed = bounds.adjusted(-slack, -slack, slack, slack).contains(rect);
      if (!passed)
        Fail(capture.name, name + " is not wholly inside " + Describe(bounds));
    } else if (expect == Expect::Unseen) {
      passed = !bounds.adjusted(slack, slack, -slack, -slack).intersects(rect);
      if (!passed)
        Fail(capture.name, name + " shows in the visible client area " + Describe(bounds) +
                               ", which should show the mini icon only");
    }
    if (passed)
      Note(capture.name, name + (expect == Expect::MayBeCut ? " (cut off by the form)" : ""));
    if (expect != Expect::Unseen || !passed)
      marks->push_back({rect, passed});
  }
}

// Maximise and resize are the manager's to offer only where the frame has
// its maximise button or a sizing border; minimise and close it offers on every window anyway
// (openbox does), and the program follows them only where its frame has them.
void Checker::CheckOffers(const Capture& capture, unsigned long windowId) {
  std::vector<std::string> actions;
  if (!QueryAllowedActions(windowId, &actions)) {
    Fail(capture.name, "the window manager tells no allowed actions");
    return;
  }
  const bool maximize = Offered(actions, "_NET_WM_ACTION_MAXIMIZE_VERT");
  const bool resize = Offered(actions, "_NET_WM_ACTION_RESIZE");
  const std::string offers = std::string("maximise ") + (maximize ? "offered" : "not offered") +
                             ", sizing " + (resize ? "offered" : "not offered");
  if (maximize != capture.sizeable || resize != capture.sizeable) {
    Fail(capture.name, offers + ", though the frame " + (capture.sizeable ? "has" : "has no") +
                           " maximise button or sizing border");
  } else {
    Note(capture.name, offers);
  }
}

bool Checker::Check(const Capture& capture, QRect* client) {
  QWidget* widget = WinQueryWidget(capture.window);
  if (widget == nullptr || !widget->isVisible()) {
    Fail(capture.name, "the window is not shown");
    return false;
  }
  widget->raise();
  widget->activateWindow();
  XPlacement placement;
  if (!SettledPlacement(widget->winId(), &placement)) {
    Fail(capture.name, "the window manager never framed the window");
    return false;
  }
  if (client != nullptr)
    *client = placement.client;
  const QRect screen(QPoint(0, 0), placement.screen);
  const QRect visible = placement.client & screen;
  const QRect frame = placement.client.marginsAdded(placement.frame);
  Note(capture.name, "client area " + Describe(placement.client) + ", frame " + Describe(frame));
  if (frame.top() < 0) {
    Fail(capture.name,
         "the title bar starts " + std::to_string(-frame.top()) + " pixels above the screen");
  }
  CheckOffers(capture, widget->winId());
  std::vector<Mark> marks;
  CheckControls(capture, capture.window, visible, placement.client, &marks);
  if (capture.page != 0) {
    const QWidget* notebook = WinQueryWidget(WinWindowFromID(capture.window, capture.notebookId));
    const QRect inNotebook = ScreenRect(notebook, widget, placement.client) & visible;
    CheckControls(capture, capture.page, inNotebook, placement.client, &marks);
  }
  const std::string screenPath = folder_ + "/" + capture.name + "-screen.png";
  if (!Screenshot(screenPath) ||
      !CutOut(screenPath, folder_ + "/" + capture.name + ".png", frame & screen, {}) ||
      !CutOut(screenPath, folder_ + "/" + capture.name + "-marked.png", frame & screen, marks)) {
    Fail(capture.name, "no screenshot could be taken");
  }
  return true;
}

}  // namespace desktop_check
